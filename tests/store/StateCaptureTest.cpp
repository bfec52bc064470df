/*
 * Checks the way from a live store to its saved forms and back, for the state of one board and for
 * the global state of tools and toolbars. Board states are either captured from the store or put
 * together from the two helpers below, then restored and compared with what the store holds. The
 * view stands beside the store: it supplies zoom and settings and records the zoom calls that
 * restoring makes. Many tests give the store or view values unlike the expected ones first, so
 * that a restore that did nothing would show.
 */
#include "PersistenceTestSupport.h"

#include "appstate/SerializableAnnotation.h"

namespace {

using StateCaptureTest = PersistenceTest;

// Builds a live item and converts it, so the form is filled in as a real save would fill it. The
// name is then overwritten in any case; without one the item counts as unnamed.
SerializableAnnotation stored(
    AnnotationType type, std::vector<QPointF> points, std::optional<QString> name = std::nullopt)
{
    Annotation item = makeAnnotation(type, std::move(points));
    SerializableAnnotation form = toSerializable(item);
    form.name = std::move(name);
    return form;
}

// The box is set by hand and not measured, so a test can tell whether restoring kept it. The
// corners run from top left by way of top right and bottom right to bottom left, which makes index
// 2 the bottom right.
SerializableAnnotation storedText(const QString& text, const QRectF& bounds)
{
    Annotation item = makeAnnotation(AnnotationType::text, { bounds.topLeft() });
    TextProperties properties;
    properties.text = text;
    item.textProperties = properties;
    item.bounds = bounds;
    item.obbPoints
        = { bounds.topLeft(), bounds.topRight(), bounds.bottomRight(), bounds.bottomLeft() };
    SerializableAnnotation form = toSerializable(item);
    form.name.reset();
    return form;
}

TEST_F(StateCaptureTest, CapturingAndRestoringGivesBackTheBoard)
{
    store->appendAnnotation(makeRectangle(10, 20, 30, 40));
    store->appendAnnotation(makeAnnotation(AnnotationType::arrow, { { 0, 0 }, { 50, 60 } }));
    store->setBackgroundColor(ColorStyle(Color { 0.2, 0.4, 0.6, 0.8 }));
    // In hexadecimal 16, 32 and 48 are 10, 20 and 30, hence the "#102030" expected below.
    store->setBlackboardColor(Color { 16 / 255.0, 32 / 255.0, 48 / 255.0, 1 });
    store->setIsBackgroundEnabled(true);
    view.zoom = 2.5;
    view.offsetValue = QSizeF(-30, 12);
    const BoardState captured = captureBoardState(*store);
    EXPECT_EQ(captured.blackboardColor, QStringLiteral("#102030"));
    EXPECT_EQ(captured.zoomScale, 2.5);

    // A second store on the same board starts without these items and colours, so what it holds
    // afterwards came from the captured state.
    std::unique_ptr<AnnotationManager> other = makeStore(boardId);
    restoreFromBoardState(*other, captured, &view);
    ASSERT_EQ(other->annotations().size(), 2u);
    EXPECT_EQ(other->annotations()[0].id, store->annotations()[0].id);
    EXPECT_EQ(other->backgroundColor(), store->backgroundColor());
    EXPECT_EQ(other->blackboardColor(), store->blackboardColor());
    EXPECT_TRUE(other->isBackgroundEnabled());
    ASSERT_FALSE(view.zoomCalls.empty());
    EXPECT_EQ(view.zoomCalls.back(), std::make_pair(2.5, QSizeF(-30, 12)));
    // Comparing the whole states also covers members that are not checked one by one above.
    EXPECT_EQ(captureBoardState(*other), captured);
}

TEST_F(StateCaptureTest, UnnamedItemsAreNamedAfterTheirTextOrNumberedOn)
{
    BoardState state;
    // The text takes its content as its name. "My box" carries no number, so the unnamed rectangle
    // becomes "Rectangle 1". "Pen 4" sets the count for pens, and each name given counts for the
    // next: 5, 6, 7.
    state.annotations = {
        storedText(QStringLiteral("Hello"), QRectF(0, 0, 40, 20)),
        stored(AnnotationType::rectangle, { { 0, 0 }, { 5, 5 } }),
        stored(AnnotationType::pen, { { 0, 0 }, { 1, 1 } }, QStringLiteral("Pen 4")),
        stored(AnnotationType::pen, { { 0, 0 }, { 1, 1 } }),
        stored(AnnotationType::pen, { { 0, 0 }, { 1, 1 } }),
        stored(AnnotationType::pen, { { 0, 0 }, { 1, 1 } }),
        stored(AnnotationType::rectangle, { { 0, 0 }, { 5, 5 } }, QStringLiteral("My box")),
    };
    const std::vector<Annotation> restored
        = restoredAnnotations(state, boardId, store->textMeasurer()).items;
    QStringList names;
    for (const Annotation& item : restored)
        names << item.name;
    EXPECT_EQ(names,
        (QStringList { "Hello", "Rectangle 1", "Pen 4", "Pen 5", "Pen 6", "Pen 7", "My box" }));
}

TEST_F(StateCaptureTest, TextsKeepTheirStoredBoxesAndOtherItemsAreMeasuredAgain)
{
    BoardState state;
    const QRectF textBox(3, 4, 123, 45);
    SerializableAnnotation rectangle
        = stored(AnnotationType::rectangle, { { 10, 10 }, { 30, 10 }, { 30, 20 }, { 10, 20 } });
    // The points span 10 to 30 across and 10 to 20 down, so measuring again must give (10, 10, 20,
    // 10) and not this box.
    rectangle.bounds = QRectF(0, 0, 1, 1); // stale
    rectangle.obbPoints.reset();
    state.annotations = { storedText(QStringLiteral("T"), textBox), rectangle };

    const std::vector<Annotation> restored
        = restoredAnnotations(state, boardId, store->textMeasurer()).items;
    EXPECT_EQ(restored[0].bounds, textBox);
    // The far corner of the stored box, (3 + 123, 4 + 45) = (126, 49).
    EXPECT_EQ(restored[0].obbPoints[2], textBox.bottomRight());
    EXPECT_EQ(restored[1].bounds, QRectF(10, 10, 20, 10));
    EXPECT_EQ(restored[1].obbPoints, calculateOBBPoints(restored[1]));
}

// A picture file that exists but cannot be read is kept by its id: removing the item would lose
// the picture for good at the next save.
TEST_F(StateCaptureTest, AnItemWhosePictureCannotBeReadIsKeptWithItsImageId)
{
    const QString imageId = QString(64, QLatin1Char('c'));
    // The file has to exist: this is the case of a picture that fails to load, not of one that is
    // absent.
    QFile damaged(boardImagesFolderPath(boardId) + '/' + imageId + ".png");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a picture");
    damaged.close();
    SerializableAnnotation snip
        = stored(AnnotationType::snip, { { 0, 0 }, { 80, 0 }, { 80, 60 }, { 0, 60 } });
    snip.backgroundImageID = imageId;
    BoardState state;
    state.annotations = { snip };

    restoreFromBoardState(*store, state, &view);
    // Stops the test if the item was dropped, since the lines below index into the list.
    ASSERT_EQ(store->annotations().size(), 1u);
    EXPECT_EQ(store->annotations()[0].type, AnnotationType::snip);
    EXPECT_FALSE(store->annotations()[0].backgroundImage);
    EXPECT_EQ(store->annotations()[0].backgroundImageId, imageId);
    // Saved again, the item still names its picture.
    EXPECT_EQ(captureBoardState(*store).annotations[0].backgroundImageID, imageId);
}

TEST_F(StateCaptureTest, OpeningABoardWithoutStoredStateGivesAnEmptyBoard)
{
    store->appendAnnotation(makeRectangle(0, 0));
    store->setBackgroundColor(ColorStyle(Color { 1, 0, 0, 1 }));
    store->setIsBackgroundEnabled(true);
    // The assertion also proves that a state file was there to remove, so the load below really
    // meets a missing one.
    ASSERT_TRUE(QFile::remove(StatePersistence::boardStateFilePath(boardId)));

    // The result is false, yet the store is not left alone: items, colour, backdrop switch and
    // zoom all go back to their starting values, or the previous board would show through.
    EXPECT_FALSE(loadState(*store, persistence, boardId, &view));
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_EQ(store->backgroundColor(), ColorStyle(Color { 0, 0, 0, 0.5 }));
    EXPECT_FALSE(store->isBackgroundEnabled());
    EXPECT_EQ(view.zoomCalls.back(), std::make_pair(1.0, QSizeF(0, 0)));

    // A stored state without a backdrop colour leaves the backdrop as it is.
    store->setBackgroundColor(ColorStyle(Color { 0, 1, 0, 1 }));
    // Unlike a missing file, a state that merely lacks the colour does not reset it to the half
    // transparent black above.
    BoardState withoutBackdrop;
    withoutBackdrop.zoomOffset = QSizeF(0, 0);
    restoreFromBoardState(*store, withoutBackdrop, &view);
    EXPECT_EQ(store->backgroundColor(), ColorStyle(Color { 0, 1, 0, 1 }));
}

TEST_F(StateCaptureTest, FirstStartRestoresTheDefaultGlobalState)
{
    // Both values differ from the defaults, so the checks below see them change.
    view.settings.isRightToolbarPinned = false;
    store->assignCurrentTool(AnnotationType::arrow);
    loadGlobalState(*store, persistence, &view);
    EXPECT_EQ(store->currentTool(), AnnotationType::pen);
    EXPECT_EQ(store->currentStrokeThickness(), 9);
    EXPECT_EQ(store->currentFontFamily(), QStringLiteral("System Font"));
    EXPECT_EQ(store->currentStyle(), ColorStyle(Color { 1.0, 204 / 255.0, 0.0, 1.0 }));
    EXPECT_TRUE(view.settings.isRightToolbarPinned);
    EXPECT_TRUE(view.settings.isLeftToolbarPinned);
    EXPECT_TRUE(view.settings.isBottomToolbarPinned);
    EXPECT_TRUE(view.settings.isUIVisible);
}

// Odd or missing members follow two rules. An unknown tool and the expanded sections and folders
// leave the live value in place, while alignment, snap guides, dimension labels and the toolbar
// pin fall back to a fixed default. The line thickness is limited to the maximum.
TEST_F(StateCaptureTest, OlderOrOddGlobalStatesRestoreTheirDefaults)
{
    GlobalState state = StatePersistence::defaultGlobalState();
    state.currentTool = QStringLiteral("laser"); // no such tool
    state.currentTextAlignment = QStringLiteral("justified");
    state.areSnapGuidesEnabled.reset();
    state.areDimensionLabelsEnabled.reset();
    state.isLeftToolbarPinned.reset();
    state.expandedSections.reset();
    // Present in the state, yet the live set still wins: restoring takes no expanded folders from
    // here.
    state.expandedFolders = std::set<QString> { QStringLiteral("Stored") };
    state.lineThickness = 1e9;
    // Each live value here is unlike the fixed default, so a kept value can be told from a default
    // one.
    store->assignCurrentTool(AnnotationType::circle);
    store->setCurrentTextAlignment(TextAlignment::center);
    store->setAreSnapGuidesEnabled(false);
    store->setAreDimensionLabelsEnabled(true);
    view.settings.isLeftToolbarPinned = false;
    view.settings.expandedSections = { QStringLiteral("Boards") };
    view.settings.expandedFolders = { QStringLiteral("Live") };

    restoreFromGlobalState(*store, state, &view);
    EXPECT_EQ(store->currentTool(), AnnotationType::circle);
    EXPECT_EQ(store->currentTextAlignment(), TextAlignment::leading);
    EXPECT_TRUE(store->areSnapGuidesEnabled());
    EXPECT_FALSE(store->areDimensionLabelsEnabled());
    EXPECT_TRUE(view.settings.isLeftToolbarPinned);
    EXPECT_EQ(view.settings.expandedSections, std::set<QString> { QStringLiteral("Boards") });
    EXPECT_EQ(view.settings.expandedFolders, std::set<QString> { QStringLiteral("Live") });
    EXPECT_EQ(store->currentStrokeThickness(), AnnotationManager::maximumLineWidth);

    // Captured again, every member is present.
    const GlobalState captured = captureGlobalState(*store, &view);
    // The capture writes the tool in use, so the unknown name "laser" does not survive the next
    // save.
    EXPECT_EQ(captured.currentTool, QStringLiteral("circle"));
    EXPECT_EQ(captured.currentTextAlignment, QStringLiteral("leading"));
    EXPECT_EQ(captured.areSnapGuidesEnabled, true);
    EXPECT_EQ(captured.expandedFolders, std::set<QString> { QStringLiteral("Live") });
    EXPECT_TRUE(captured.isZoomOutDisabled.has_value());
}

} // namespace
