/*
 * Drives the AI manager from prompt to drawn items against a local fake HTTP server, a fake screen
 * capture and an in-memory key store. A run captures the screen, posts one request, reads the
 * streamed answer, and on a proper end turns the marked JSON into annotations in the store as one
 * undo step. The tests look at both sides: the request the server received, and what the page
 * shows through status, text, error and debug lines. Failed, cancelled and overlapping runs are
 * covered too, as is what may reach the application log.
 */
#include "store/AnnotationManagerTestSupport.h"

#include "platform/Defaults.h"
#include "platform/ScreenCapture.h"
#include "platform/SecretStore.h"
#include "services/AIManager.h"
#include "support/CategoryLog.h"
#include "support/FakeHttpServer.h"
#include "support/FakeOverlayWindow.h"
#include "support/FakeScreenCapture.h"
#include "support/PollUntil.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QWindow>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

using Json = nlohmann::json;
using Reply = FakeHttpServer::Reply;

// Builds the event through the JSON library, so quotes and line breaks in the text are escaped;
// the marked answers contain both.
QByteArray textDelta(const QString& text)
{
    return QByteArray::fromStdString(Json { { "type", "content_block_delta" },
        { "delta", { { "type", "text_delta" }, { "text", text.toStdString() } } } }
                                         .dump());
}

const QByteArray messageStop = R"({"type":"message_stop"})";

// The line breaks around the markers matter to the expected display text: the one before the start
// marker and the one after the end marker stay when the block is replaced.
QString markedAnswer(const QString& array)
{
    return QStringLiteral("Plan.\nANNOTATION_JSON_START\n") + array
        + QStringLiteral("\nANNOTATION_JSON_END\n");
}

// Gives each test a manager wired to fakes and a fresh defaults file, and records each status and
// response text in the order of the signals. The store, its zoom and the drawing helpers come from
// the base fixture.
class AIManagerTest : public AnnotationManagerTest {
protected:
    AIManagerTest()
        : defaults(defaultsDir.filePath(QStringLiteral("defaults.ini")))
    {
        EXPECT_TRUE(server.start());
        // The fake server speaks plain http, which the manager refuses unless loopback http is
        // allowed, so these two settings belong together.
        defaults.setString(DefaultsKey::aiEndpoint, server.url().toString());
        defaults.setBool(DefaultsKey::allowHttpLoopback, true);
        capture.picture = QImage(400, 200, QImage::Format_ARGB32);
        capture.picture.fill(Qt::darkGreen);
        // At ratio 2 the 400 by 200 pixels stand for 200 by 100 logical units, which lets a test
        // tell whether the picture is sent in full pixels.
        capture.picture.setDevicePixelRatio(2);
        auto backend = std::make_unique<MemorySecretBackend>();
        secrets = std::make_unique<SecretStore>(std::move(backend));
        secrets->write(SecretStore::aiApiKey, QStringLiteral("sk-TESTSECRET"), [](auto) {});
        manager = makeManager();
        // The manager is also the context object of both connections, so they end with it.
        QObject::connect(manager.get(), &AIManager::statusMessageChanged, manager.get(),
            [this] { statuses << manager->statusMessage(); });
        QObject::connect(manager.get(), &AIManager::responseTextChanged, manager.get(),
            [this] { texts << manager->responseText(); });
    }

    std::unique_ptr<AIManager> makeManager()
    {
        AIManagerPeers peers { .annotationManager = *store };
        peers.zoomManager = &storeZoom;
        peers.windowManager = &window;
        peers.screenCapture = &capture;
        peers.secretStore = secrets.get();
        peers.defaults = &defaults;
        // A fixed list replaces the real one, so the text sent about open applications can be
        // compared exactly.
        peers.openApplications = [] {
            return QStringList { QStringLiteral("XTerm"), QStringLiteral("Firefox") };
        };
        return std::make_unique<AIManager>(std::move(peers));
    }

    // Runs the prompt against the reply and waits for the run to end.
    void run(Reply reply, const QString& prompt = QStringLiteral("Draw a box"))
    {
        // The reply has to be in place before the prompt is executed, since the request may go out
        // as soon as the capture is done.
        server.setReplies({ std::move(reply) });
        manager->executePrompt(prompt);
        // A failed ASSERT returns from this helper alone; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(pollUntil([&] { return !manager->isProcessing(); }, 10000));
        // The cleaned answer is shown on the next turn of the event loop.
        QCoreApplication::processEvents();
        endEvent();
    }

    bool logged(const QString& start) const
    {
        for (const QString& line : manager->debugMessages()) {
            // Debug lines carry a prefix that ends in "] ". Taking everything after the first such
            // separator keeps later brackets in the message whole.
            if (line.section(QStringLiteral("] "), 1).startsWith(start))
                return true;
        }
        return false;
    }

    // Declared before the defaults, whose file path is built from this directory in the
    // constructor's initializer list.
    QTemporaryDir defaultsDir;
    Defaults defaults;
    FakeHttpServer server;
    FakeScreenCapture capture;
    FakeOverlayWindow window;
    std::unique_ptr<SecretStore> secrets;
    // Declared after the fakes it holds pointers to, so it is destroyed before them.
    std::unique_ptr<AIManager> manager;
    QStringList statuses;
    QStringList texts;
};

TEST_F(AIManagerTest, SendsOnePostWithThePromptTheScreenshotAndTheContext)
{
    // The answer is a bare stop event, because this test is about the request and not about what
    // comes back.
    run(FakeHttpServer::events({ messageStop }));
    ASSERT_EQ(server.requests().size(), 1u);
    const FakeHttpServer::Request& request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/messages");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_EQ(request.headers.value("anthropic-version"), "2023-06-01");
    EXPECT_EQ(request.headers.value("x-api-key"), "sk-TESTSECRET");
    EXPECT_EQ(capture.windows, std::vector<QWindow*> { nullptr }); // the overlay is in the picture

    const Json body = Json::parse(request.body.toStdString());
    // Counting the fields catches an extra one that the checks below would not notice.
    EXPECT_EQ(body.size(), 7u);
    EXPECT_EQ(body["model"], "claude-3-7-sonnet-20250219");
    // The system prompt is compared by its hash, so a change of a single character fails here and
    // the expected value has to be renewed with it.
    EXPECT_EQ(QCryptographicHash::hash(QByteArray::fromStdString(body["system"].get<std::string>()),
                  QCryptographicHash::Sha256)
                  .toHex(),
        "5abcc223ca48fa0abf69bf7dd00f8b89c75968b4346b646dc3f5be6c361e3e2d");
    EXPECT_EQ(body["max_tokens"], 4096);
    EXPECT_EQ(body["stream"], true);
    EXPECT_EQ(body["temperature"], 1);
    // Temperature, token limit and thinking budget depend on each other: with thinking enabled the
    // API expects temperature 1 and a budget below max_tokens.
    EXPECT_EQ(body["thinking"], (Json { { "type", "enabled" }, { "budget_tokens", 1024 } }));
    ASSERT_EQ(body["messages"].size(), 1u);
    EXPECT_EQ(body["messages"][0]["role"], "user");
    const Json& blocks = body["messages"][0]["content"];
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_EQ(
        blocks[0]["text"], "Generate annotations based on the following prompt:\n\nDraw a box");
    EXPECT_EQ(blocks[1]["source"]["type"], "base64");
    EXPECT_EQ(blocks[1]["source"]["media_type"], "image/png");
    // With this option a bad character makes the decoded data empty instead of being skipped, so
    // damaged base64 cannot pass as a picture.
    const QImage sent = QImage::fromData(
        QByteArray::fromBase64(
            QByteArray::fromStdString(blocks[1]["source"]["data"].get<std::string>()),
            QByteArray::AbortOnBase64DecodingErrors),
        "PNG");
    // The size is in pixels; the device pixel ratio of 2 must not halve the picture.
    EXPECT_EQ(sent.size(), QSize(400, 200));
    EXPECT_EQ(blocks[2]["text"], "Open applications: XTerm, Firefox");
    const std::string metadata = blocks[3]["text"];
    // A search from the back that may start no later than position 0 succeeds just when the text
    // begins with this prefix.
    EXPECT_EQ(metadata.rfind("App metadata: [", 0), 0u);
    EXPECT_NE(metadata.find("\"zoomScale\": 1.0"), std::string::npos);
    EXPECT_EQ(blocks[4]["text"], "Current annotations: []");

    EXPECT_EQ(manager->openAppsString(), QStringLiteral("XTerm, Firefox"));
    EXPECT_EQ(manager->currentAnnotationsString(), QStringLiteral("[]"));
    EXPECT_TRUE(manager->metadataString().contains(QStringLiteral("\"zoomScale\": 1.0")));
    EXPECT_TRUE(logged(QStringLiteral("Retrieved 0 current annotations")));
    // Just the first five are compared, since what follows depends on how the answer ends.
    EXPECT_EQ(statuses.mid(0, 5),
        (QStringList { "Preparing...", "Captured screen", "Sending request...",
            "Connecting to API...", "Receiving response..." }));
}

TEST_F(AIManagerTest, ReadsTheStreamSkippingWhatItCannotRead)
{
    const QString answer = markedAnswer(
        QStringLiteral(R"([{"type":"rectangle","x":10,"y":20,"width":30,"height":40}])"));
    // Nine characters are "Plan." with its line break and "ANN", so the start marker arrives in
    // two deltas and can be found in the joined text alone.
    run(FakeHttpServer::events(
        { R"({"type":"content_block_delta","delta":{"type":"thinking_delta","thinking":"Let me see"}})",
            textDelta(answer.left(9)), "not json", textDelta(answer.mid(9)), messageStop,
            textDelta(QStringLiteral("IGNORED")) }));
    // The note brings two line breaks of its own, and these follow the one after "Plan.", hence
    // three in a row.
    EXPECT_EQ(manager->responseText(),
        QStringLiteral("Plan.\n\n\n[Annotation JSON generated and processed]\n"));
    EXPECT_TRUE(logged(QStringLiteral("Error parsing JSON: ")));
    EXPECT_TRUE(logged(QStringLiteral("Message complete")));
    EXPECT_EQ(manager->statusMessage(), QStringLiteral("Complete"));
    EXPECT_FALSE(manager->errorMessage());
    EXPECT_EQ(store->annotations().size(), 1u);
}

// An answer from which nothing could be made is a failure, not "Complete": the page says so,
// shows the answer's text as it came (no note that its block was processed), and the board
// stays as it was.
TEST_F(AIManagerTest, AnAnswerThatMakesNothingEndsInAnErrorKeepingItsText)
{
    const QString notJson = markedAnswer(QStringLiteral("[{\"type\": rectangle, x: 10}]"));
    const QString unknownKinds = markedAnswer(QStringLiteral(R"([{"type":"polygon"}])"));
    const QString empty = markedAnswer(QStringLiteral("[]"));
    struct Case {
        const char* name;
        Reply reply;
        QString text; // what the page shows
    };
    // The cases also vary the end of the stream: a stop event, a [DONE] line, or the body simply
    // ending. The bad data lines cover plain text, cut JSON and a delta whose text is a number. An
    // empty array counts as making nothing, although it parses.
    Case cases[] = {
        { "prose alone",
            FakeHttpServer::events({ textDelta(QStringLiteral("Hello ")),
                textDelta(QStringLiteral("world")), messageStop }),
            QStringLiteral("Hello world") },
        { "only bad data lines",
            FakeHttpServer::events(
                { "not json", "{\"delta\":", R"({"delta":{"text":7}})", messageStop }),
            QString() },
        { "text between the markers that is not JSON",
            FakeHttpServer::events({ textDelta(notJson), messageStop }), notJson },
        { "objects of no known kind", FakeHttpServer::events({ textDelta(unknownKinds), "[DONE]" }),
            unknownKinds },
        { "an empty array", FakeHttpServer::events({ textDelta(empty) }), empty },
    };
    for (Case& c : cases) {
        // One manager serves all the cases, so statuses left by the previous one would blur the
        // check that no "Annotations created" came.
        statuses.clear();
        run(c.reply);
        EXPECT_EQ(manager->responseText(), c.text) << c.name;
        EXPECT_EQ(manager->errorMessage(), QString::fromLatin1(AIManager::noItemsMessage))
            << c.name;
        EXPECT_EQ(manager->statusMessage(), QString::fromLatin1(AIManager::noItemsMessage))
            << c.name;
        // The intermediate success status must not flash up before the error.
        EXPECT_FALSE(statuses.contains(QStringLiteral("Annotations created"))) << c.name;
        EXPECT_FALSE(manager->isProcessing()) << c.name;
        EXPECT_TRUE(store->annotations().empty()) << c.name;
    }
}

TEST_F(AIManagerTest, AnAnswerEndingWithoutStopIsHandedOverOnce)
{
    const QString answer = markedAnswer(
        QStringLiteral(R"([{"type":"rectangle","x":10,"y":20,"width":30,"height":40}])"));
    // The cut after 20 characters again falls inside the start marker.
    run(FakeHttpServer::events(
        { textDelta(answer.left(20)), textDelta(answer.mid(20)), "[DONE]" }));
    EXPECT_EQ(store->annotations().size(), 1u);
    EXPECT_TRUE(logged(QStringLiteral("Stream complete")));
    EXPECT_EQ(manager->responseText(),
        QStringLiteral("Plan.\n\n\n[Annotation JSON generated and processed]\n"));

    // The board is emptied so that the count after the second run shows that run's item alone. Its
    // body ends with neither a stop event nor [DONE].
    store->setAnnotations({});
    run(FakeHttpServer::events({ textDelta(answer) }));
    EXPECT_EQ(store->annotations().size(), 1u);
    // One such line after two runs means that the second handed its answer over once and that the
    // lines of the first are gone.
    EXPECT_EQ(manager->debugMessages().filter(QStringLiteral("Processing annotations")).size(), 1);
}

TEST_F(AIManagerTest, ShowsDeltasAsTheyCome)
{
    Reply reply = FakeHttpServer::events(
        { textDelta(QStringLiteral("Hello ")), textDelta(QStringLiteral("world")), messageStop });
    // The pause makes the deltas arrive in separate reads; sent together, they might be shown in
    // one step and "Hello " alone would not appear.
    reply.delayMs = 50;
    run(reply);
    EXPECT_TRUE(texts.contains(QStringLiteral("Hello ")));
    EXPECT_EQ(manager->responseText(), QStringLiteral("Hello world"));
}

TEST_F(AIManagerTest, FailuresAreReportedAsFailuresKeepingTheTextAndMakingNothing)
{
    // This is a complete block that would draw a rectangle. In the cut and stall cases it has
    // arrived in full before the failure, and still nothing may be drawn.
    const QString array = markedAnswer(QStringLiteral(R"([{"type":"rectangle"}])"));
    struct Case {
        const char* name;
        Reply reply;
        QString error;
        QString text;
    };
    Reply unauthorised;
    unauthorised.status = 401;
    unauthorised.contentType = "application/json";
    unauthorised.chunks = {
        R"({"type":"error","error":{"type":"authentication_error","message":"invalid x-api-key"}})"
    };
    Reply plain503;
    plain503.status = 503;
    plain503.chunks = { "busy" };
    // A cut drops the connection and a stall leaves it open without sending more, so the latter
    // ends through the transfer timeout.
    Reply cut = FakeHttpServer::events({ textDelta(array) });
    cut.ending = Reply::Ending::cut;
    Reply stall = FakeHttpServer::events({ textDelta(array) });
    stall.ending = Reply::Ending::stall;
    QList<QByteArray> large;
    // Twenty-one pieces of 102,400 characters make 2,150,400, well past the point where the reader
    // stops taking text.
    for (int i = 0; i < 21; ++i)
        large << textDelta(QString(100 * 1024, QLatin1Char('x')));
    large << messageStop;
    Reply longLine;
    // A single line just over 1,048,576 bytes, which trips the limit on a line before any text is
    // read from it.
    longLine.chunks = { "data: " + QByteArray(1024 * 1024 + 1, 'x') + "\n" };
    Reply largeBody;
    for (int i = 0; i < 9; ++i)
        largeBody.chunks << QByteArray(1024 * 1024 - 1, ':') + "\n"; // comment lines
    // An empty error here means that just the prefix is checked, because the rest is worded by the
    // network library. An empty text means that the shown text is not compared.
    Case cases[] = {
        { "401", unauthorised, QStringLiteral("API request failed: HTTP 401: invalid x-api-key"),
            QString() },
        { "503", plain503, QStringLiteral("API request failed: HTTP 503"), QString() },
        { "error event",
            FakeHttpServer::events({ textDelta(QStringLiteral("Hi")),
                R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})",
                messageStop }),
            QStringLiteral("API request failed: Overloaded"), QStringLiteral("Hi") },
        { "cut", cut, QString(), array },
        { "stall", stall, QString(), array },
        { "a line over 1 MB", longLine, QStringLiteral("The answer is too large"), QString() },
        { "a body over 8 MB", largeBody, QStringLiteral("The answer is too large"), QString() },
        { "2 MB of text", FakeHttpServer::events(large), QStringLiteral("The answer is too large"),
            QString() },
    };
    // Shortened so that the stalled reply fails well within the ten seconds that run() waits.
    manager->setTransferTimeout(300);
    for (Case& c : cases) {
        run(c.reply);
        ASSERT_TRUE(manager->errorMessage()) << c.name;
        if (!c.error.isEmpty()) {
            EXPECT_EQ(*manager->errorMessage(), c.error) << c.name;
        } else {
            EXPECT_TRUE(manager->errorMessage()->startsWith(QStringLiteral("API request failed: ")))
                << c.name;
        }
        if (!c.text.isEmpty()) {
            EXPECT_EQ(manager->responseText(), c.text) << c.name;
        }
        EXPECT_EQ(manager->statusMessage(), QStringLiteral("Error occurred")) << c.name;
        EXPECT_TRUE(store->annotations().empty()) << c.name;
        EXPECT_FALSE(logged(QStringLiteral("Processing annotations"))) << c.name;
    }
    // The case with the long text ran last, so the page still shows its ten accepted pieces,
    // 1,024,000 characters.
    EXPECT_EQ(manager->responseText().size(), 10 * 100 * 1024); // the text before the limit
}

TEST_F(AIManagerTest, CancellingAfterADeltaAbortsTheRequestAndMakesNothing)
{
    Reply reply = FakeHttpServer::events(
        { textDelta(markedAnswer(QStringLiteral(R"([{"type":"rectangle"}])"))) });
    // The request stays open after the full block has been sent, so nothing but the cancelling can
    // end it.
    reply.ending = Reply::Ending::stall;
    server.setReplies({ reply });
    manager->executePrompt(QStringLiteral("Draw a box"));
    // Waiting for the first text makes sure that the request is being answered, not still in
    // capture, when it is cancelled.
    ASSERT_TRUE(pollUntil([&] { return !manager->responseText().isEmpty(); }));
    manager->cancelCurrentOperation();
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager->isProcessing());
    const qsizetype cancelled = statuses.indexOf(QStringLiteral("Operation cancelled"));
    ASSERT_GE(cancelled, 0);
    // Cancelling sets its own status first, and the aborted request then reports its failure,
    // which is why an error status and message follow.
    EXPECT_EQ(statuses.mid(cancelled), (QStringList { "Operation cancelled", "Error occurred" }));
    EXPECT_EQ(manager->errorMessage(), QStringLiteral("API request failed: Operation canceled"));
    EXPECT_TRUE(store->annotations().empty());
}

TEST_F(AIManagerTest, NothingIsSentWhenCancelledInCaptureWithoutAKeyOrToAPlainHttpHost)
{
    // The capture now waits until held() delivers the picture, so the cancelling falls between
    // asking for it and getting it.
    capture.holds = true;
    manager->executePrompt(QStringLiteral("Draw a box"));
    manager->cancelCurrentOperation();
    capture.held(capture.picture);
    EXPECT_EQ(manager->statusMessage(), QStringLiteral("Operation cancelled"));
    // The picture that came late was dropped, not shown.
    EXPECT_TRUE(manager->screenshotImage().isNull());
    capture.holds = false;

    secrets->clear(SecretStore::aiApiKey, [](auto) {});
    run(FakeHttpServer::events({ messageStop }));
    EXPECT_EQ(manager->errorMessage(),
        QStringLiteral("API request failed: No API key is set (Settings)"));
    // The key is put back so that the next refusals can be due to the endpoint alone.
    secrets->write(SecretStore::aiApiKey, QStringLiteral("sk-TESTSECRET"), [](auto) {});

    // Loopback http is still allowed here, but that permission does not reach other hosts.
    defaults.setString(DefaultsKey::aiEndpoint, QStringLiteral("http://example.org/v1/messages"));
    run(FakeHttpServer::events({ messageStop }));
    EXPECT_EQ(manager->errorMessage(),
        QStringLiteral("API request failed: The endpoint must be an https URL"));

    defaults.setString(DefaultsKey::aiEndpoint, server.url().toString());
    // With the permission withdrawn, even the fake server's own address is refused.
    defaults.setBool(DefaultsKey::allowHttpLoopback, false);
    run(FakeHttpServer::events({ messageStop }));
    EXPECT_EQ(manager->errorMessage(),
        QStringLiteral("API request failed: The endpoint must be an https URL"));
    // One check for all the runs above, the cancelled capture and the missing key included.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(AIManagerTest, ARedirectIsAFailedStatusAndIsNotFollowed)
{
    FakeHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.start());
    elsewhere.setReplies({ FakeHttpServer::events({ messageStop }) });
    Reply redirect;
    // A 307 asks the client to repeat the POST with its body at the new address. Following it
    // would hand the screenshot and possibly the key to another host, so the second server must
    // see no request.
    redirect.status = 307;
    redirect.extraHeaders = { "Location: " + elsewhere.url().toEncoded() };
    run(redirect);
    EXPECT_EQ(manager->errorMessage(), QStringLiteral("API request failed: HTTP 307"));
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(AIManagerTest, TheCaptureFailingEndsTheRunAtOnce)
{
    capture.picture = QImage();
    // Two blanks count as a prompt and start a run, unlike the empty string further down.
    manager->executePrompt(QStringLiteral("  "));
    EXPECT_EQ(manager->errorMessage(), QStringLiteral("Failed to capture screenshot"));
    EXPECT_EQ(manager->statusMessage(), QStringLiteral("Error occurred"));
    // There is no waiting here: with no picture the run has ended by the time executePrompt()
    // returns.
    EXPECT_FALSE(manager->isProcessing());
    ASSERT_EQ(manager->debugMessages().size(), 2);
    EXPECT_TRUE(logged(QStringLiteral("Starting AI generation with prompt:   ")));
    EXPECT_TRUE(logged(QStringLiteral("ERROR: Failed to capture screenshot")));
    manager->executePrompt(QString());
    EXPECT_EQ(manager->debugMessages().size(), 2); // an empty prompt changes nothing
}

// A run whose answer comes in three pieces, 400 ms apart, and draws one rectangle at x.
Reply slowAnswer(int x)
{
    Reply reply = FakeHttpServer::events({ textDelta(QStringLiteral("Plan %1.").arg(x)),
        textDelta(markedAnswer(
            QStringLiteral(R"([{"type":"rectangle","x":%1,"y":20,"width":30,"height":40}])")
                .arg(x))),
        messageStop });
    reply.delayMs = 400;
    return reply;
}

TEST_F(AIManagerTest, ShowingThePageAgainMidStreamKeepsTheRunAndShowsItToTheEnd)
{
    server.setReplies({ slowAnswer(10) });
    manager->executePrompt(QStringLiteral("Draw a box"));
    // The first piece has come and the next is 400 ms away, so reset() falls in the middle of the
    // run.
    ASSERT_TRUE(pollUntil([&] { return !manager->responseText().isEmpty(); }));
    const QStringList linesSoFar = manager->debugMessages();

    // While a run is under way reset() must leave its text, status, debug lines, picture and
    // context alone; afterwards the run still has to finish and draw as usual.
    manager->reset(); // the page shown again
    EXPECT_TRUE(manager->isProcessing());
    EXPECT_EQ(manager->responseText(), QStringLiteral("Plan 10."));
    EXPECT_EQ(manager->statusMessage(), QStringLiteral("Receiving response..."));
    EXPECT_EQ(manager->debugMessages(), linesSoFar);
    EXPECT_FALSE(manager->screenshotImage().isNull());
    EXPECT_FALSE(manager->currentAnnotationsString().isEmpty());

    ASSERT_TRUE(pollUntil([&] { return !manager->isProcessing(); }, 10000));
    QCoreApplication::processEvents();
    endEvent();
    EXPECT_EQ(store->annotations().size(), 1u);
    EXPECT_EQ(manager->statusMessage(), QStringLiteral("Complete"));
    EXPECT_FALSE(manager->errorMessage());
    EXPECT_TRUE(manager->responseText().endsWith(
        QStringLiteral("[Annotation JSON generated and processed]\n")));
    EXPECT_TRUE(logged(QStringLiteral("Creating 1 annotations")));

    // Once the run has ended, showing the page clears it, the prompt kept.
    manager->reset();
    EXPECT_EQ(manager->prompt(), QStringLiteral("Draw a box"));
    EXPECT_TRUE(manager->responseText().isEmpty());
    EXPECT_TRUE(manager->debugMessages().isEmpty());
    EXPECT_TRUE(manager->statusMessage().isEmpty());
    EXPECT_TRUE(manager->screenshotImage().isNull());
    EXPECT_TRUE(manager->currentAnnotationsString().isEmpty());
}

TEST_F(AIManagerTest, ASecondPromptShowsItsOwnRunAndTheFirstStillDrawsItsItems)
{
    // This reply has no pauses, so the second run can end while the first is still waiting for its
    // later pieces.
    Reply second = FakeHttpServer::events(
        { textDelta(markedAnswer(QStringLiteral(R"([{"type":"line","x":70}])"))), messageStop });
    // Replies are given out in the order of the requests: the slow one to "First", the quick one
    // to "Second".
    server.setReplies({ slowAnswer(10), second });
    manager->executePrompt(QStringLiteral("First"));
    ASSERT_TRUE(pollUntil([&] { return !manager->responseText().isEmpty(); }));
    manager->executePrompt(QStringLiteral("Second"));
    EXPECT_EQ(manager->prompt(), QStringLiteral("Second"));
    // Waits for both runs. The page follows the second alone, so isProcessing() would not tell
    // that the first is still to draw its item.
    ASSERT_TRUE(pollUntil([&] { return !manager->hasRunsUnderWay(); }, 10000));
    QCoreApplication::processEvents();
    endEvent();

    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_NE(server.requests()[1].body.indexOf("Second"), -1);
    std::vector<AnnotationType> kinds;
    for (const Annotation& item : store->annotations())
        kinds.push_back(item.type);
    // Either run may draw first, so the kinds are sorted before comparing; the expected list is in
    // the order of the enum's values.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(
        kinds, (std::vector<AnnotationType> { AnnotationType::rectangle, AnnotationType::line }));
    // The page shows the second run alone: its answer, its end.
    EXPECT_FALSE(manager->responseText().contains(QStringLiteral("Plan 10.")));
    EXPECT_TRUE(manager->responseText().endsWith(
        QStringLiteral("[Annotation JSON generated and processed]\n")));
    EXPECT_FALSE(manager->isProcessing());
    EXPECT_EQ(manager->statusMessage(), QStringLiteral("Complete"));
    EXPECT_FALSE(manager->errorMessage());
    // The debug list is wider than the rest of the page: it also holds the line from the first
    // run, whose text is not shown.
    EXPECT_EQ(manager->debugMessages().filter(QStringLiteral("Creating 1 annotations")).size(), 2);
}

TEST_F(AIManagerTest, ThePromptIsShownButNeverLogged)
{
    const CategoryLog log("app.lumivo.AIManager");
    // Without a picture the run ends just after the prompt has been noted, which is all this test
    // needs.
    capture.picture = QImage();
    manager->executePrompt(QStringLiteral("my private words"));
    EXPECT_TRUE(logged(QStringLiteral("Starting AI generation with prompt: my private words")));
    // An empty log would let the loop below pass without checking a thing.
    EXPECT_FALSE(log.lines().isEmpty());
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("private"))) << line.toStdString();
}

TEST_F(AIManagerTest, ThePageShowsThePromptAndTheAnswersTextsButTheLogHoldsNeitherNorTheKey)
{
    // The pattern takes in all of the application's log categories, as the prompt or the key could
    // leak from a part other than the manager.
    const CategoryLog log("app.lumivo.*");
    run(FakeHttpServer::events(
            { textDelta(markedAnswer(QStringLiteral(R"([{"type":"text","text":"Kestrel note"}])"))),
                messageStop }),
        QStringLiteral("Kestrel sketch"));
    ASSERT_EQ(store->annotations().size(), 1u);
    EXPECT_TRUE(logged(QStringLiteral("Starting AI generation with prompt: Kestrel sketch")));
    EXPECT_TRUE(logged(QStringLiteral("Created text annotation with text: Kestrel note")));
    const QStringList lines = log.lines();
    // Both messages do reach the log once, without their private part. Checking this shows that
    // the words were left out, not that the lines are missing.
    EXPECT_EQ(lines.filter(QStringLiteral("Starting AI generation with prompt: ")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Created text annotation with text: ")).size(), 1);
    // Prompt and answer share the word Kestrel, so one search covers both.
    for (const QString& secret : { QStringLiteral("Kestrel"), QStringLiteral("sk-TESTSECRET") })
        EXPECT_TRUE(lines.filter(secret).isEmpty()) << lines.join('\n').toStdString();
}

TEST_F(AIManagerTest, TheBatchIsOneUndoStepByIdOnItsOwnBoard)
{
    // An item with its own undo step, selected beforehand, shows what the batch must leave alone:
    // the item, its step and the selection.
    const Annotation before = draw(makeRectangle(0, 0));
    store->setSelectedAnnotations({ before.id });
    SignalCount published(*store, &BoardChanges::annotationsChanged);
    manager->processAnnotations(markedAnswer(QStringLiteral(
        R"([{"type":"RECTANGLE","x":10,"y":20,"width":30,"height":40},{"type":"polygon"},{"type":"text","text":"Hi"}])")));
    endEvent();
    // Two items were added, yet the change is announced once.
    EXPECT_EQ(published(), 1);
    ASSERT_EQ(store->annotations().size(), 3u);
    // New items go behind those already on the board, and the refused polygon leaves no gap.
    const Annotation box = store->annotations()[1];
    EXPECT_EQ(
        box.points, (std::vector<QPointF> { { 10, 20 }, { 40, 20 }, { 40, 60 }, { 10, 60 } }));
    EXPECT_EQ(box.name, QStringLiteral("AI Generated RECTANGLE"));
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { before.id });
    // The count is of the objects found in the answer, the polygon included, not of the items
    // made.
    EXPECT_TRUE(logged(QStringLiteral("Creating 3 annotations")));
    EXPECT_TRUE(logged(QStringLiteral("Invalid annotation type: polygon")));
    EXPECT_EQ(manager->statusMessage(), QStringLiteral("Annotations created"));

    const std::vector<Annotation> withBatch = store->annotations();
    // One undo takes back the rectangle and the text together.
    store->undo();
    endEvent();
    EXPECT_EQ(ids(), std::vector<QUuid> { before.id });
    store->redo();
    endEvent();
    // Redo brings back equal items, ids included, instead of making new ones.
    EXPECT_EQ(store->annotations(), withBatch);
    // A picture dropped since, without a step of its own, survives the undo.
    const Annotation dropped = makeRectangle(70, 70);
    store->appendAnnotation(dropped);
    endEvent();
    store->undo();
    endEvent();
    // The undo removes the batch's items by id. Restoring the list as it was before the batch
    // would have lost the dropped one.
    EXPECT_EQ(ids(), (std::vector<QUuid> { before.id, dropped.id }));
    EXPECT_EQ(store->selectedAnnotations(), QSet<QUuid> { before.id });

    // The batch is put back so that its step is again the next to be undone when the board
    // changes.
    store->redo();
    endEvent();
    const QUuid otherBoard = QUuid::createUuid();
    store->setCurrentBoardId(otherBoard);
    const std::vector<Annotation> onOther { makeRectangle(5, 5) };
    store->setAnnotations(onOther);
    endEvent();
    store->undo();
    endEvent();
    // The step belongs to the first board, so undoing it while another is open must not touch the
    // items shown there.
    EXPECT_EQ(store->annotations(), onOther);
}

TEST_F(AIManagerTest, AtMostFiveHundredObjectsBecomeItems)
{
    QString array = QStringLiteral("[");
    // The comma goes in front of each object but the first, and x counts up from 0 to 500, making
    // 501 objects.
    for (int i = 0; i < 501; ++i)
        array += QStringLiteral("%1{\"type\":\"line\",\"x\":%2}").arg(i ? "," : "").arg(i);
    // There are no markers here, so the array is found as the whole answer.
    manager->processAnnotations(array + QStringLiteral("]"));
    endEvent();
    EXPECT_EQ(store->annotations().size(), 500u);
    EXPECT_TRUE(logged(QStringLiteral("Only the first 500 annotations were created")));
    // A single undo clears all 500, so the batch is one step however large it is.
    store->undo();
    endEvent();
    EXPECT_TRUE(store->annotations().empty());
}

TEST_F(AIManagerTest, AnAnswerWithoutItemsLeavesNoUndoStep)
{
    const Annotation before = draw(makeRectangle(0, 0));
    // The array is found but holds nothing. An empty step recorded here would use up the undo
    // below and leave the rectangle standing.
    manager->processAnnotations(markedAnswer(QStringLiteral("[]")));
    endEvent();
    store->undo();
    endEvent();
    EXPECT_TRUE(store->annotations().empty()); // the drawing's own step was the one undone
}

} // namespace
