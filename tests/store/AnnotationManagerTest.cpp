/*
 * Checks when the board store announces a change, asks for a save and raises its revisions. Writes
 * to the items, alone or in a batch, must end in one publication, while settings raise the general
 * revision and leave the items' revision alone. Two tables of small write functions run the same
 * checks over many setters, so a new setter is covered by a new row. The remaining tests cover
 * batches, edits on several threads, ids that are not there, and what a change of board or
 * selection carries along.
 */
#include "AnnotationManagerTestSupport.h"
#include "store/ClipboardOperations.h"
#include "store/InteractionState.h"

#include <functional>
#include <limits>

namespace {

TEST_F(AnnotationManagerTest, FreshStoreStartsWithTheDefaults)
{
    EXPECT_EQ(store->currentTool(), AnnotationType::pen);
    // Colour components run from 0 to 1, so 204 / 255.0 is 0.8.
    EXPECT_EQ(store->currentStyle(), ColorStyle(Color { 1.0, 204 / 255.0, 0.0, 1.0 }));
    EXPECT_EQ(store->currentStrokeThickness(), 8.0);
    EXPECT_EQ(store->currentFontFamily(), QStringLiteral("System Font"));
    EXPECT_EQ(store->interaction().currentFontSize(), 24.0);
    EXPECT_EQ(store->currentTextAlignment(), TextAlignment::leading);
    EXPECT_TRUE(store->areSnapGuidesEnabled());
    EXPECT_FALSE(store->areDimensionLabelsEnabled());
    EXPECT_FALSE(store->isPresentationModeEnabled());
    EXPECT_TRUE(store->annotations().empty());
    EXPECT_EQ(store->backgroundColor(), ColorStyle(Color { 0, 0, 0, 0.5 }));
    EXPECT_FALSE(store->isBackgroundEnabled());
    EXPECT_FALSE(store->blackboardColor().has_value());
    EXPECT_EQ(store->snapThreshold(), 5.0);
    EXPECT_EQ(store->currentBoardId(), boardId);
    EXPECT_EQ(store->zoomScale(), 1.0);
    EXPECT_EQ(store->zoomOffset(), QSizeF(0, 0));
    // A store that has not copied anything reports a time before 1970, which is earlier than any
    // real copy.
    EXPECT_LT(store->clipboardOperations().lastCopyTime(), QDateTime::fromSecsSinceEpoch(0));
    // Making the store neither saves nor announces anything.
    EXPECT_EQ(saveRequests(), 0u);
    // Undo keeps every step, however long the program runs.
    EXPECT_EQ(undoManager.levelsOfUndo(), std::numeric_limits<qint64>::max());
}

// One row of the table: a label for the test name and the write to run on the prepared store.
struct ItemsWrite {
    const char* name;
    std::function<void(AnnotationManager&)> write;
};

class ItemsWriteTest : public AnnotationManagerTest,
                       public ::testing::WithParamInterface<ItemsWrite> { };

// Whatever the write and however many items it touches: one publication, one bounds update and
// one save request.
TEST_P(ItemsWriteTest, PublishesOnceAndRunsTheChangeHandlingOnce)
{
    // Six items with the second, fourth and fifth selected, so the writes below meet both selected
    // and unselected items, and several selected ones at once.
    std::vector<Annotation> items;
    for (int i = 0; i < 6; ++i)
        items.push_back(makeRectangle(i * 20, 0));
    store->setAnnotations(items);
    store->setSelectedAnnotations({ items[1].id, items[3].id, items[4].id });
    // Setting up the board asks for saves too. They are dropped here, and the counters are made
    // only afterwards, so that what follows counts GetParam().write alone.
    saves->requests.clear();

    SignalCount published(*store, &BoardChanges::annotationsChanged);
    SignalCount bounds(*store, &BoardChanges::selectedAnnotationsBoundsChanged);
    const quint64 itemsRevision = store->annotationsRevision();
    const quint64 revision = store->revision();
    GetParam().write(*store);

    EXPECT_EQ(published(), 1);
    // The bounds are announced even when the write touches no selected item, as when the first and
    // last are removed.
    EXPECT_EQ(bounds(), 1);
    EXPECT_EQ(saveRequests(), 1u);
    EXPECT_EQ(saves->requests.front(), boardId);
    EXPECT_GT(store->annotationsRevision(), itemsRevision);
    EXPECT_GT(store->revision(), revision);
}

INSTANTIATE_TEST_SUITE_P(EveryWayOfWriting, ItemsWriteTest,
    ::testing::Values(ItemsWrite { "whole list",
                          [](AnnotationManager& s) { s.setAnnotations(s.annotations()); } },
        ItemsWrite { "in place",
            [](AnnotationManager& s) {
                s.mutateAnnotations([](std::vector<Annotation>& list) {
                    for (Annotation& a : list)
                        a.thickness = 9;
                });
            } },
        ItemsWrite { "one item by id",
            [](AnnotationManager& s) {
                s.updateAnnotation(s.annotations()[2].id, [](Annotation& a) { a.thickness = 1; });
            } },
        ItemsWrite {
            "append", [](AnnotationManager& s) { s.appendAnnotation(makeRectangle(0, 50)); } },
        ItemsWrite {
            "insert", [](AnnotationManager& s) { s.insertAnnotation(2, makeRectangle(0, 50)); } },
        ItemsWrite {
            "take", [](AnnotationManager& s) { s.takeAnnotation(s.annotations()[3].id); } },
        ItemsWrite { "remove several",
            [](AnnotationManager& s) {
                // Both ids are read before the call, so removing the one item cannot shift the
                // position at which the other is looked up.
                s.removeAnnotations({ s.annotations()[0].id, s.annotations()[5].id });
            } },
        ItemsWrite { "each selected item in a batch",
            [](AnnotationManager& s) {
                // Five writes share this batch: three selected items are changed, one item is
                // appended and the first is taken out. Without the batch each would publish on its
                // own.
                AnnotationManager::AnnotationsBatch batch(s);
                for (const QUuid& id : s.selectedAnnotations())
                    s.updateAnnotation(id, [](Annotation& a) { a.thickness += 1; });
                s.appendAnnotation(makeRectangle(0, 80));
                s.takeAnnotation(s.annotations()[0].id);
            } }),
    [](const ::testing::TestParamInfo<ItemsWrite>& caseInfo) {
        QString name = QString::fromLatin1(caseInfo.param.name);
        // Test names may hold only letters, digits and underscores, so "one item by id" becomes
        // "one_item_by_id".
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

TEST_F(AnnotationManagerTest, BatchPublishesAtTheEndOfTheOutermostBatchAndWithCurrentBounds)
{
    const Annotation a = makeRectangle(0, 0);
    store->setAnnotations({ a });
    store->setSelectedAnnotations({ a.id });
    SignalCount published(*store, &BoardChanges::annotationsChanged);
    {
        AnnotationManager::AnnotationsBatch outer(*store);
        {
            AnnotationManager::AnnotationsBatch inner(*store);
            store->updateAnnotation(a.id, [](Annotation& item) {
                for (QPointF& p : item.points.edit())
                    p += QPointF(100, 0);
            });
        }
        // The inner batch has ended by now, but the outer one is still open, so its write stays
        // unannounced.
        EXPECT_EQ(published(), 0);
        store->updateAnnotation(a.id, [](Annotation& item) { item.thickness = 2; });
        EXPECT_EQ(published(), 0);
    }
    EXPECT_EQ(published(), 1);
    // The rectangle is 10 by 10 and was moved 100 to the right inside the inner batch; the bounds
    // must follow from the moved points, not from those at the start of the batch.
    EXPECT_EQ(store->selectedAnnotationsBounds(), QRectF(100, 0, 10, 10));

    {
        // A batch without a write must end silently, so the count below stays at 1.
        AnnotationManager::AnnotationsBatch nothingWritten(*store);
    }
    EXPECT_EQ(published(), 1);
}

// Small sets are edited in turn, large ones on several threads: either way each named item is
// edited once, the others and unknown ids not at all, and the list is published once.
TEST_F(AnnotationManagerTest, ConcurrentUpdatesEditEachNamedItemOnceAndPublishOnce)
{
    for (const int count : { 10, 3000 }) {
        SCOPED_TRACE(count);
        std::vector<Annotation> items;
        // The set starts with an id that belongs to no item, which is why the number of edited
        // items is expected to be one less than its size.
        QSet<QUuid> named { QUuid::createUuid() };
        for (int i = 0; i < count; ++i) {
            items.push_back(makeRectangle(i, 0));
            // Every third item is left out. Of 10 items, 1, 2, 4, 5, 7 and 8 are named, so the set
            // holds 7 ids and 6 items are edited.
            if (i % 3 != 0)
                named.insert(items.back().id);
        }
        store->setAnnotations(items);
        store->setSelectedAnnotations(named);
        SignalCount published(*store, &BoardChanges::annotationsChanged);
        // The function may run on several threads at once, so it must touch nothing but the item
        // it is given.
        const qsizetype edited = store->updateAnnotationsConcurrently(
            named, [](Annotation& item) { item.thickness += 1; });
        EXPECT_EQ(edited, named.size() - 1);
        EXPECT_EQ(published(), 1);
        // The rectangles start with a thickness of 4. An edited item must have exactly 5, so a
        // second edit would show as 6 and a stray edit as 5 on a multiple of three.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(store->annotations()[size_t(i)].thickness, i % 3 != 0 ? 5 : 4) << i;
    }
}

TEST_F(AnnotationManagerTest, UpdatingAnItemThatIsNotThereChangesNothing)
{
    store->setAnnotations({ makeRectangle(0, 0) });
    SignalCount published(*store, &BoardChanges::annotationsChanged);
    // Each way of writing reports a missing id through its own result: false, no item, or a count
    // of zero. None of them may publish.
    EXPECT_FALSE(
        store->updateAnnotation(QUuid::createUuid(), [](Annotation& a) { a.thickness = 1; }));
    EXPECT_FALSE(store->takeAnnotation(QUuid::createUuid()).has_value());
    EXPECT_EQ(store->removeAnnotations({ QUuid::createUuid() }), 0);
    EXPECT_EQ(published(), 0);
}

struct SettingWrite {
    const char* name;
    std::function<void(AnnotationManager&)> write;
    // Whether the write must ask for a save, exactly once, or not at all.
    bool requestsSave;
};

class SettingWriteTest : public AnnotationManagerTest,
                         public ::testing::WithParamInterface<SettingWrite> { };

TEST_P(SettingWriteTest, RequestsASaveOnlyForSavedSettings)
{
    GetParam().write(*store);
    EXPECT_EQ(saveRequests(), GetParam().requestsSave ? 1u : 0u);
}

// Every setting is a publication: views that follow the store read it again, the items stay.
TEST_P(SettingWriteTest, RaisesTheRevisionButNotTheItems)
{
    // Both revisions are read just before the write, so what the setup of the store did to them
    // plays no part.
    const quint64 itemsRevision = store->annotationsRevision();
    const quint64 revision = store->revision();
    GetParam().write(*store);
    EXPECT_GT(store->revision(), revision);
    EXPECT_EQ(store->annotationsRevision(), itemsRevision);
}

// The flag at the end of each row marks the settings that ask for a save. Closely related ones can
// differ: showing the backdrop asks for one, changing its colour does not.
INSTANTIATE_TEST_SUITE_P(Settings, SettingWriteTest,
    ::testing::Values(
        SettingWrite { "style",
            [](AnnotationManager& s) { s.setCurrentStyle(ColorStyle(Color::white())); }, true },
        SettingWrite {
            "stroke", [](AnnotationManager& s) { s.setCurrentStrokeThickness(3); }, true },
        SettingWrite { "alignment",
            [](AnnotationManager& s) { s.setCurrentTextAlignment(TextAlignment::center); }, true },
        SettingWrite { "copied",
            [](AnnotationManager& s) { s.setCopiedAnnotations({ makeRectangle(0, 0) }); }, true },
        SettingWrite { "font_families",
            [](AnnotationManager& s) { s.setRecentFontFamilies({ "Inter" }); }, true },
        SettingWrite {
            "backdrop_shown", [](AnnotationManager& s) { s.setIsBackgroundEnabled(true); }, true },
        SettingWrite {
            "snap_guides", [](AnnotationManager& s) { s.setAreSnapGuidesEnabled(false); }, true },
        SettingWrite { "dimension_labels",
            [](AnnotationManager& s) { s.setAreDimensionLabelsEnabled(true); }, true },
        SettingWrite { "presentation",
            [](AnnotationManager& s) { s.setIsPresentationModeEnabled(true); }, true },
        SettingWrite { "blackboard",
            [](AnnotationManager& s) { s.setBlackboardColor(Color::white()); }, true },
        SettingWrite { "recent_commands",
            [](AnnotationManager& s) { s.setRecentCommands({ "undo" }); }, false },
        SettingWrite { "recent_colors",
            [](AnnotationManager& s) { s.setRecentColors({ ColorStyle() }); }, false },
        SettingWrite { "backdrop_colour",
            [](AnnotationManager& s) { s.setBackgroundColor(ColorStyle()); }, false },
        SettingWrite {
            "font_family", [](AnnotationManager& s) { s.setCurrentFontFamily("Inter"); }, false },
        SettingWrite { "tool",
            [](AnnotationManager& s) { s.assignCurrentTool(AnnotationType::hand); }, false },
        SettingWrite { "drawing",
            [](AnnotationManager& s) { s.setCurrentAnnotation(makeRectangle(0, 0)); }, false },
        SettingWrite { "selection",
            [](AnnotationManager& s) { s.setSelectedAnnotations({ QUuid::createUuid() }); },
            false }),
    [](const ::testing::TestParamInfo<SettingWrite>& caseInfo) {
        return std::string(caseInfo.param.name);
    });

// An operation raises its refresh counters inside the batch of its writes: they announce those
// writes and leave the revision alone. Raised on their own they are a change of their own; a
// batch that ends publishes the items without writing them again.
TEST_F(AnnotationManagerTest, RefreshCountersRaiseTheRevisionOnlyOutsideABatch)
{
    const Annotation a = makeRectangle(0, 0);
    store->setAnnotations({ a });
    // Each function raises one of the three counters by setting it to its present value plus the
    // given amount, so the same steps can be run for all of them.
    const std::function<void(int)> raises[] = {
        [this](
            int by) { store->setColorNeedsUpdateCounter(store->colorNeedsUpdateCounter() + by); },
        [this](int by) { store->setTextNeedsUpdateCounter(store->textNeedsUpdateCounter() + by); },
        [this](
            int by) { store->setShapeNeedsUpdateCounter(store->shapeNeedsUpdateCounter() + by); },
    };
    for (const auto& raise : raises) {
        quint64 revision = store->revision();
        raise(1);
        EXPECT_GT(store->revision(), revision);

        quint64 itemsRevision = 0;
        {
            AnnotationManager::AnnotationsBatch batch(*store);
            store->updateAnnotation(a.id, [](Annotation& item) { item.thickness += 1; });
            // Both revisions are taken after the write but inside the batch. The write has thus
            // been counted already, and any later rise would come from the counters or from the
            // end of the batch.
            itemsRevision = store->annotationsRevision();
            revision = store->revision();
            raise(1);
            raise(1);
            EXPECT_EQ(store->revision(), revision);
        }
        // Read after the batch has closed: publishing the items must not count as another write to
        // them.
        EXPECT_EQ(store->annotationsRevision(), itemsRevision);
    }
}

TEST_F(AnnotationManagerTest, StyleChangesCountEachAssignment)
{
    store->setCurrentStyle(ColorStyle(Color::white()));
    // The same style again: the counter follows assignments and not differences, so it must reach
    // 2.
    store->setCurrentStyle(ColorStyle(Color::white()));
    EXPECT_EQ(store->colorNeedsUpdateCounter(), 2);
}

TEST_F(AnnotationManagerTest, AssigningAnEqualValueStillAnnounces)
{
    SignalCount dragging(gesture, &GestureState::isDraggingChanged);
    SignalCount bounds(*store, &BoardChanges::selectedAnnotationsBoundsChanged);
    StateChangedNotifications notifications;
    // The value is assigned twice and the current tool is set to itself. None of this is compared
    // with the old value first, so both dragging assignments must be announced.
    gesture.setIsDragging(false);
    gesture.setIsDragging(false);
    store->assignCurrentTool(store->currentTool());
    EXPECT_EQ(dragging(), 2);
    EXPECT_EQ(notifications(), 1);
    EXPECT_EQ(bounds(), 1);
}

TEST_F(AnnotationManagerTest, StrokeWidthChangeRecomputesTheSelectionBounds)
{
    // No item has been put on the board, and still the change of width has to announce the bounds
    // once.
    SignalCount bounds(*store, &BoardChanges::selectedAnnotationsBoundsChanged);
    store->setCurrentStrokeThickness(12);
    EXPECT_EQ(bounds(), 1);
}

TEST_F(AnnotationManagerTest, OpenBoardIsMirroredIntoTheBoardStoreAndTheExplorer)
{
    const QUuid unknownBoard = QUuid::createUuid();
    store->setCurrentBoardId(boardId);
    store->setCurrentBoardId(unknownBoard);
    store->setCurrentBoardId(std::nullopt);

    // The board store is told of every change, including an unknown board and no board at all, in
    // the order they were made. The explorer is asked to focus only the first of the three, the
    // board the fixture provides.
    const std::vector<std::optional<QUuid>> mirrored { boardId, unknownBoard, std::nullopt };
    EXPECT_EQ(boards.selectedBoardIds, mirrored);
    EXPECT_EQ(boards.focusedBoards, std::vector<QUuid> { boardId });
}

// One case of changing the selection during a text edit, and whether the edit must survive it.
struct SelectionWhileEditing {
    const char* name;
    bool selectEditedAlone; // otherwise: the given other selection
    // Read only when the edited item is not selected alone: 0 selects nothing, 1 the other item, 2
    // both items.
    int otherCount;
    bool editGoesOn;
};

class SelectionWhileEditingTest : public AnnotationManagerTest,
                                  public ::testing::WithParamInterface<SelectionWhileEditing> { };

TEST_P(SelectionWhileEditingTest, EditLastsOnlyWhileItsItemIsTheWholeSelection)
{
    const Annotation text = makeAnnotation(AnnotationType::text, { { 0, 0 } });
    const Annotation other = makeRectangle(50, 50);
    store->setAnnotations({ text, other });
    // The edited item and the editing session are kept in two places. Both are set here because a
    // selection that ends the edit has to clear both.
    store->setCurrentlyEditingTextAnnotation(text.id);
    store->interaction().beginTextEditingSession({ text.id, TextProperties() });

    // Stays empty when no branch applies, which is the case of clearing the selection.
    QSet<QUuid> selection;
    if (GetParam().selectEditedAlone)
        selection = { text.id };
    else if (GetParam().otherCount == 1)
        selection = { other.id };
    else if (GetParam().otherCount == 2)
        selection = { text.id, other.id };
    store->setSelectedAnnotations(selection);

    // Only a selection of exactly the edited item keeps the edit going. Adding a second item ends
    // it even though the edited one is still selected.
    EXPECT_EQ(store->currentlyEditingTextAnnotation().has_value(), GetParam().editGoesOn);
    EXPECT_EQ(store->interaction().textEditingSession().has_value(), GetParam().editGoesOn);
}

// The cases cover the edited item alone, the other item alone, both together and neither, which
// are all the selections possible with two items.
INSTANTIATE_TEST_SUITE_P(Selections, SelectionWhileEditingTest,
    ::testing::Values(SelectionWhileEditing { "edited_alone", true, 0, true },
        SelectionWhileEditing { "another", false, 1, false },
        SelectionWhileEditing { "edited_and_another", false, 2, false },
        SelectionWhileEditing { "nothing", false, 0, false }),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
