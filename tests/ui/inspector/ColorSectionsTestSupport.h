#pragma once

#include "platform/ManualClock.h"
#include "services/CommandPaletteManager.h"
#include "store/ColorTestSupport.h"
#include "store/UIManager.h"
#include "support/RecordedInput.h"
#include "ui/inspector/InspectorSection.h"
#include "ui/inspector/SectionChoice.h"

#include <QLineEdit>
#include <QTest>

// A colour store with a palette and UI state, and the peers the colour sections take.
class ColorSectionTest : public ColorStoreTest {
protected:
    void select(const std::vector<Annotation>& items)
    {
        QSet<QUuid> ids;
        for (const Annotation& item : items)
            ids.insert(item.id);
        store->setSelectedAnnotations(ids);
    }
    SectionSubject subject() const { return SectionSubject::of(*store); }

    // Types the text into the field and presses Return, as the user does.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->window()->show();
        field->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(field->window()));
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        // Return as Qt delivered it under real input: through the window, its release to the
        // widget that has the keyboard once the field let it go.
        RecordedInput::load(
            RecordedInput::platforms().value(0), QStringLiteral("return-closes-field"))
            .keysFrom(Qt::Key_Return)
            .replayThroughWindow(*field->window()->windowHandle(), {}, {});
    }

    ManualClock clock { QDateTime(QDate(2026, 7, 1), QTime(18, 2)), 1000 };
    UIManager ui { clock };
    CommandPaletteManager palette { ui };
    InspectorSectionPeers peers { .annotationManager = *store,
        .board = *store,
        .valueSetters = store->selectionValueSetters(),
        .interaction = store->interaction(),
        .commandRegistry = *registry,
        .uiManager = &ui,
        .commandPaletteManager = &palette };
};
