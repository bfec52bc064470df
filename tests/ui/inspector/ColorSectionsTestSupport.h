#pragma once

#include "platform/ManualClock.h"
#include "services/CommandPaletteManager.h"
#include "store/ColorTestSupport.h"
#include "store/UIManager.h"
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
        QTest::keyClick(field, Qt::Key_Return);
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
