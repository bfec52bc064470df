#pragma once

#include "AnnotationManagerTestSupport.h"

#include "platform/ManualClock.h"
#include "utils/TextMeasurer.h"

#include <cmath>

// A text system with chosen line metrics for every font, each character 4 units wide, and
// wrapping that fills each line with as many characters as fit.
class FixedLineTextMeasurer final : public TextMeasurer {
public:
    explicit FixedLineTextMeasurer(FontLineMetrics metrics)
        : metrics_(metrics)
    {
    }
    FontLineMetrics lineMetrics(const QFont&) const override { return metrics_; }
    double naturalWidth(const QString& line, const QFont&) const override
    {
        return kAdvance * double(line.size());
    }
    int wrappedLineCount(const QString& paragraph, const QFont&, double wrapWidth) const override
    {
        if (wrapWidth <= 0)
            return std::max<int>(1, int(paragraph.size()));
        return std::max(1, int(std::ceil(kAdvance * double(paragraph.size()) / wrapWidth)));
    }

    static constexpr double kAdvance = 4;

private:
    FontLineMetrics metrics_;
};

// A store whose texts measure with FixedLineTextMeasurer: the base line height is `base`.
class TextStoreTest : public AnnotationManagerTest {
protected:
    explicit TextStoreTest(double base = 18) { useBaseLineHeight(base); }
    ~TextStoreTest() override { store.reset(); } // before the clock it uses

    void useMetrics(FontLineMetrics metrics)
    {
        AnnotationManagerPeers peers { .undoManager = undoManager };
        peers.clock = &clock;
        peers.textMeasurer = std::make_shared<FixedLineTextMeasurer>(metrics);
        peers.boardSelection = &boards;
        peers.explorerNavigation = &boards;
        peers.commandPalette = &palette;
        store = std::make_unique<AnnotationManager>(peers, boardId);
        auto sink = std::make_unique<RecordingSaveSink>();
        saves = sink.get();
        store->setSaveSink(std::move(sink));
    }
    void useBaseLineHeight(double base) { useMetrics({ base / 1.1, 0, 0 }); }

    // A text item measured at its anchor, or given the box when one is passed.
    Annotation makeText(QPointF anchor, const QString& text,
        TextAlignment alignment = TextAlignment::leading, std::optional<QRectF> box = {})
    {
        Annotation annotation;
        annotation.type = AnnotationType::text;
        annotation.points = { anchor };
        TextProperties properties;
        properties.text = text;
        properties.alignment = alignment;
        annotation.textProperties = properties;
        annotation.bounds = box
            ? *box
            : calculateTextBounds(store->textMeasurer(), anchor, properties, false, false);
        annotation.obbPoints = calculateOBBPoints(annotation);
        return annotation;
    }

    Annotation stored(const QUuid& id) const { return store->getAnnotationById(id).value(); }

    void put(std::vector<Annotation> items, QSet<QUuid> selection = {})
    {
        store->setAnnotations(std::move(items));
        store->setSelectedAnnotations(std::move(selection));
        endEvent();
    }

    ManualClock clock;
};
