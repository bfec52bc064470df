/*
 * Turns typing, stepping, dragging and preset picks into previews and a single commit of a
 * draggable-value command. A session opens in startEditSessionIfNeeded, which copies the selected
 * items and notes the starting number; previews and the commit are handed that copy. Typed text
 * ends in finalizeSetValue, a drag in finalizeDrag, a pick in menuItemChosen, while cancelEdit
 * puts the copy back. localText_ is on display, text_ was last exchanged with the owner, and
 * ownerText_ is what the owner itself last gave. The commit comes before the snapshot is dropped,
 * and these endings close the session before giving up the focus, since losing it runs
 * finalizeSetValue again.
 */
#include "ui/inspector/DraggableFieldController.h"

#include "commands/CommandHelper.h"
#include "commands/CommandRegistry.h"
#include "platform/NumberFormatting.h"
#include "store/AnnotationManager.h"
#include "ui/widgets/NumberFieldStep.h"

#include <QHash>
#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QTimer>

#include <charconv>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcDraggableField, "app.lumivo.DraggableField")

namespace {

// Stands for a start that was not a number: any typed number differs from it, and a drag from
// it is clamped to the field's bounds.
constexpr double kHalfLargestDouble = std::numeric_limits<double>::max() / 2;

QString startText(const std::optional<double>& value)
{
    return value ? formatted(*value) : QStringLiteral("mixed");
}

} // namespace

// store_ is a QPointer and turns null if the manager is destroyed, hence the tests of it before
// use; registry_ is a plain reference with no such test.
DraggableFieldController::DraggableFieldController(AnnotationManager& annotationManager,
    const CommandRegistry& commandRegistry, DraggableFieldSettings settings, QObject* parent)
    : QObject(parent)
    , store_(&annotationManager)
    , registry_(commandRegistry)
    , settings_(std::move(settings))
{
}

// ---- Text ----

std::optional<double> DraggableFieldController::parseNumber(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    // from_chars ignores the locale and stops at the first character it cannot use, so the whole
    // text counts only if stop reached the end: "12px" yields 12 but stops at the p and is
    // refused.
    if (bytes.isEmpty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> DraggableFieldController::getCurrentValue() const
{
    return parseNumber(localText_);
}

QString DraggableFieldController::filterNumericInput(
    const QString& text, int maxDigits, bool takesNegative)
{
    if (text.toLower() == QLatin1String("mixed"))
        return text;
    // Only a minus in the very first place counts. It is kept aside from the digits, so it takes
    // none of maxDigits.
    const bool isNegative = takesNegative && text.startsWith(QLatin1Char('-'));
    QString kept;
    bool hasPoint = false;
    for (const QChar character : text) {
        if (character == QLatin1Char('.') && !hasPoint) {
            hasPoint = true;
            kept.append(character);
        } else if (character >= QLatin1Char('0') && character <= QLatin1Char('9')) {
            kept.append(character);
        }
    }
    const QString sign = isNegative ? QStringLiteral("-") : QString();
    if (kept.size() <= maxDigits)
        return sign + kept;
    const qsizetype point = kept.indexOf(QLatin1Char('.'));
    if (point < 0)
        return sign + kept.left(maxDigits);
    // Only decimals are cut: with maxDigits 6, "123.4567" has its point at 3, which leaves 2
    // decimals and gives "123.45". For "1234567.8" the sum is negative, becomes 0, and "1234567."
    // remains.
    const qsizetype decimals = std::max<qsizetype>(0, maxDigits - point - 1);
    return sign + kept.left(point + 1 + decimals);
}

void DraggableFieldController::setLocalText(const QString& text)
{
    if (localText_ == text)
        return;
    localText_ = text;
    emit localTextChanged(localText_);
}

void DraggableFieldController::writeText()
{
    // text_ is set before the signal, so an owner that answers with setText of the same text meets
    // the early return there and the display is left alone.
    text_ = localText_;
    emit textWritten(text_);
}

// ---- Events ----

void DraggableFieldController::show(const QString& text)
{
    text_ = text;
    ownerText_ = text;
    setLocalText(text);
    totalDragOffset_ = 0;
    lastProcessedDelta_ = 0;
    isEditSession_ = false;
}

void DraggableFieldController::setText(const QString& text)
{
    // Recorded ahead of the early returns: even a text not shown now, because the user is typing
    // or dragging, is the one put back after the focus is lost.
    ownerText_ = text;
    if (text_ == text)
        return;
    text_ = text;
    if (text == localText_ || isFocused_ || isDragging_)
        return;
    setLocalText(text);
    totalDragOffset_ = 0;
    lastProcessedDelta_ = 0;
    isEditSession_ = false;
}

void DraggableFieldController::setFocused(bool focused)
{
    setFocusFlag(focused);
}

void DraggableFieldController::setFocusFlag(bool focused)
{
    if (isFocused_ == focused)
        return;
    // The flag changes before the signal goes out, so a widget that answers by calling setFocused
    // with the same state returns at the test above instead of looping.
    isFocused_ = focused;
    emit focusRequested(focused);
    if (focused) {
        startEditSessionIfNeeded();
        return;
    }
    finalizeSetValue();
    // The owner's text, as it computes it after the edit, replaces what was typed: not the text
    // the field wrote, which a refused value never reached.
    QTimer::singleShot(textRestoreDelay, this, [this] {
        text_ = ownerText_;
        setLocalText(ownerText_);
    });
}

void DraggableFieldController::textEdited(const QString& text)
{
    if (isDragging_ || !isFocused_)
        return;
    startEditSessionIfNeeded();
    // Assigned directly rather than through setLocalText, because the input already shows what was
    // typed. The signal follows only if the filter changed something, as when "12a" becomes "12".
    localText_ = filterNumericInput(text, settings_.maxDigits, settings_.takesNegative);
    if (localText_ != text)
        emit localTextChanged(localText_);
    const std::optional<double> value = getCurrentValue();
    if (settings_.keepView) {
        // The view moves once, at the end: each keystroke zoomed from the last one's place.
        if (value)
            writeText();
        return;
    }
    if (!value) {
        // Nothing to show: the items are as the edit found them, which an end now, committing
        // nothing, leaves them.
        takeBackPreview();
        return;
    }
    // A typed number is previewed only against a snapshot: without one there is nothing to
    // preview on.
    if (const auto command = getDraggableCommand(); command && originalAnnotations_)
        command->executeSetValue(mapped(*value), settings_.context, true, originalAnnotations_);
    writeText();
}

void DraggableFieldController::stepBy(double step)
{
    if (isDragging_ || !isFocused_)
        return;
    const double lowest
        = settings_.takesNegative ? std::numeric_limits<double>::lowest() : settings_.minValue;
    // Taking negative numbers lifts the upper bound here too, even when maxValue is set; minValue
    // and maxValue apply to stepping only in fields without negatives.
    const double highest = settings_.takesNegative || !settings_.maxValue
        ? std::numeric_limits<double>::max()
        : *settings_.maxValue;
    const std::optional<QString> stepped
        = NumberFieldStep::steppedText(localText_, step, lowest, highest);
    if (!stepped)
        return;
    // Previewed as the same number typed, and shown as the input's own text.
    textEdited(*stepped);
    // textEdited signals only a text its filter altered, so a stepped text that passes unchanged
    // would never reach the input without this.
    emit localTextChanged(localText_);
}

// ---- Session ----

bool DraggableFieldController::hasUncommittedChange() const
{
    if (!isEditSession_)
        return false;
    if (isDragging_ || previewMenuValue_)
        return true;
    const std::optional<double> value = getCurrentValue();
    // A number on one side only is a change, such as 12 typed over "mixed"; no number on either
    // side is none.
    if (!value || !editStartValue_)
        return value.has_value() != editStartValue_.has_value();
    // The same tolerance as in finalizeSetValue, so that this answer agrees with what ending a
    // typed edit would commit. The two must change together.
    return std::abs(*value - *editStartValue_) > 0.001;
}

void DraggableFieldController::startEditSessionIfNeeded()
{
    // Each kind of event may call this; only the first one of a session gets past here, so the
    // start value and snapshot stay those from before any preview.
    if (isEditSession_ || !store_)
        return;
    totalDragOffset_ = 0;
    lastProcessedDelta_ = 0;
    // Empty when the text is not a number, as with "mixed"; the end of the edit then treats any
    // typed number as a change.
    editStartValue_ = getCurrentValue();
    isEditSession_ = true;
    originalAnnotations_.reset();
    const QSet<QUuid>& selected = store_->selectedAnnotations();
    std::vector<Annotation> snapshot;
    if (!selected.isEmpty()) {
        snapshot.reserve(size_t(selected.size()));
        for (const Annotation& annotation : store_->annotations()) {
            if (selected.contains(annotation.id))
                snapshot.push_back(annotation);
        }
    }
    // An empty selection leaves the optional unset rather than holding an empty list, and the
    // tests for a snapshot elsewhere rely on that.
    if (!snapshot.empty())
        originalAnnotations_ = std::move(snapshot);
    viewRestorer_ = settings_.keepView ? settings_.keepView() : std::function<void()> {};
    qCDebug(lcDraggableField).noquote()
        << QStringLiteral("Starting edit session with value: %1, captured %2 original annotations")
               .arg(startText(editStartValue_))
               .arg(snapshotSize());
}

void DraggableFieldController::finalizeSetValue()
{
    // What the commit sets off may end the edit again from within it (the field's window losing
    // the activation takes the focus from the field): the end under way finishes it, once.
    if (isFinalizing_)
        return;
    const QScopedValueRollback finalizing(isFinalizing_, true);
    if (isEditSession_) {
        if (const std::optional<double> value = getCurrentValue()) {
            // Starting from "mixed", a typed 12 is compared with this huge number and so is
            // committed. Starting from 5, a typed 5.0005 differs by 0.0005 and is not.
            const double start = editStartValue_.value_or(kHalfLargestDouble);
            if (std::abs(*value - start) > 0.001) {
                // Has to run before resetSessionState, which drops the snapshot the command is
                // given.
                executeSetValue(*value, false);
                qCDebug(lcDraggableField).noquote()
                    << QStringLiteral("Finalizing edit from %1 to %2 with %3 original annotations")
                           .arg(startText(editStartValue_), roundTripText(*value))
                           .arg(snapshotSize());
            }
        }
    }
    resetSessionState();
}

void DraggableFieldController::resetSessionState()
{
    viewRestorer_ = {};
    // Cleared before the focus is given up: setFocusFlag(false) calls finalizeSetValue, which
    // would otherwise find an open session and commit, even after a cancel or a pick already
    // committed.
    isEditSession_ = false;
    setFocusFlag(false);
    originalAnnotations_.reset();
    previewMenuValue_.reset();
}

std::shared_ptr<DraggableValueCommand> DraggableFieldController::getDraggableCommand() const
{
    const CommandRegistry::CommandPointer command = registry_.getCommand(settings_.commandId);
    if (!command) {
        qCCritical(lcDraggableField).noquote()
            << QStringLiteral("Command not found: %1").arg(settings_.commandId);
        return nullptr;
    }
    // Looked up a second time by type, so that the log tells an unknown id from a command of
    // another kind.
    auto draggable = registry_.getDraggableCommand(settings_.commandId);
    if (!draggable) {
        qCCritical(lcDraggableField).noquote()
            << QStringLiteral("Command is not a DraggableValueCommand: %1")
                   .arg(settings_.commandId);
    }
    return draggable;
}

size_t DraggableFieldController::snapshotSize() const
{
    return originalAnnotations_ ? originalAnnotations_->size() : 0;
}

void DraggableFieldController::executeSetValue(double value, bool isPreview)
{
    const auto command = getDraggableCommand();
    if (!command || !store_)
        return;
    // The command receives the value only if this call on the same command returns true.
    if (CommandHelper::execute(*command, registry_, isPreview))
        command->executeSetValue(mapped(value), settings_.context, isPreview, originalAnnotations_);
}

double DraggableFieldController::mapped(double value) const
{
    // The snapshot is passed along so that a map depending on the items sees them as the session
    // found them, not as previews have left them.
    return settings_.valueMap ? settings_.valueMap(value, originalAnnotations_) : value;
}

void DraggableFieldController::executeOffset(double offset, bool isPreview)
{
    const auto command = getDraggableCommand();
    if (!command || !store_)
        return;
    // A preview passes the latest step with the running total; the commit from finalizeDrag passes
    // the total as both.
    if (CommandHelper::execute(*command, registry_, isPreview)) {
        command->offsetByValue(
            offset, totalDragOffset_, settings_.context, isPreview, originalAnnotations_);
    }
}

// ---- Drag ----

void DraggableFieldController::dragMoved(double startX, double currentX)
{
    startEditSessionIfNeeded();
    if (!isDragging_) {
        isDragging_ = true;
        // Fixed at the first movement. Each event then works from this number and the whole
        // distance from the press, so rounding in the shown text does not build up.
        startDragValue_ = getCurrentValue();
        setFocusFlag(true);
    }
    const double offset = (currentX - startX) * settings_.dragSensitivity;
    if (getCurrentValue()) {
        double value = startDragValue_ ? *startDragValue_ + offset : kHalfLargestDouble;
        if (value < settings_.minValue)
            value = settings_.minValue;
        if (settings_.maxValue && value >= *settings_.maxValue)
            value = *settings_.maxValue;
        // With a sensitivity of 0.5, a press at 100 and the pointer at 110 give an offset of 5, so
        // a start of 20 shows as 25 before rounding. A text that is no number stays as it is,
        // though the items are still offset below.
        setLocalText(formatted(settings_.roundingBehavior.apply(value)));
        writeText();
    }
    const double delta = calculateDeltaIncrement(offset);
    if (std::abs(delta) <= 0.0001)
        return;
    // Below the minimum the steps are swallowed, so that coming back starts from the minimum.
    if (startDragValue_ && *startDragValue_ + offset <= settings_.minValue - 0.5)
        return;
    totalDragOffset_ += delta;
    executeOffset(delta, true);
}

double DraggableFieldController::calculateDeltaIncrement(double offset)
{
    const double rounded = settings_.roundingBehavior.apply(offset);
    // The whole offset is rounded, then the last rounded one subtracted. If rounding is to whole
    // numbers, offsets 2.4 and 3.6 give steps of 2 and 2, which add up to 4 as 3.6 rounds to.
    const double delta = rounded - lastProcessedDelta_;
    lastProcessedDelta_ = rounded;
    return delta;
}

void DraggableFieldController::finalizeDrag()
{
    // cancelEdit clears both the flag and the total, so the release that follows a cancelled drag
    // commits nothing; nor does a drag that came back to where it began.
    if (isDragging_ && std::abs(totalDragOffset_) > 0.001) {
        executeOffset(totalDragOffset_, false);
        qCDebug(lcDraggableField).noquote()
            << QStringLiteral("Finalizing drag with total offset: %1")
                   .arg(roundTripText(totalDragOffset_));
    }
    isDragging_ = false;
    totalDragOffset_ = 0;
    lastProcessedDelta_ = 0;
    originalAnnotations_.reset();
    viewRestorer_ = {};
    // The session closes before the focus goes, so that losing the focus commits nothing more.
    isEditSession_ = false;
    setFocusFlag(false);
}

// ---- Revert ----

void DraggableFieldController::revertToSnapshot()
{
    if (!store_)
        return;
    // Holds pointers into originalAnnotations_, which must stay untouched until the loop ends.
    // Callers check that there is a snapshot before calling, as it is dereferenced here without a
    // test.
    QHash<QUuid, const Annotation*> snapshot;
    snapshot.reserve(qsizetype(snapshotSize()));
    for (const Annotation& original : *originalAnnotations_)
        snapshot.insert(original.id, &original);
    bool restored = false;
    {
        AnnotationManager::AnnotationsBatch batch(*store_);
        for (const QUuid& id : store_->selectedAnnotations()) {
            // Null for an item selected after the session began; it has no copy and is left alone.
            // An item no longer selected is not visited at all.
            const Annotation* original = snapshot.value(id);
            if (original)
                restored
                    |= store_->updateAnnotation(id, [&](Annotation& item) { item = *original; });
        }
    }
    if (restored) {
        store_->updateSelectedAnnotationsBounds();
        store_->setAppStateNeedsUpdate(true);
    }
    // Both counters go up even when no item was restored.
    store_->setShapeNeedsUpdateCounter(store_->shapeNeedsUpdateCounter() + 1);
    store_->setTextNeedsUpdateCounter(store_->textNeedsUpdateCounter() + 1);
}

void DraggableFieldController::takeBackPreview()
{
    if (!getDraggableCommand() || !store_)
        return;
    // Such a field previews on the view, so the items need no restoring here. The restorer is kept
    // after use, because one session can take back several previews.
    if (settings_.keepView) {
        if (viewRestorer_)
            viewRestorer_();
        return;
    }
    if (originalAnnotations_)
        revertToSnapshot();
}

void DraggableFieldController::cancelEdit()
{
    if (!isEditSession_)
        return;
    qCDebug(lcDraggableField) << "Cancelling edit, reverting to original annotations";
    // A drag under way is taken back with the rest: its release commits nothing.
    isDragging_ = false;
    totalDragOffset_ = 0;
    lastProcessedDelta_ = 0;
    // The view goes back first; any snapshot is then restored as for other fields. The text set
    // below is display only and is not written to the owner.
    if (settings_.keepView)
        takeBackPreview();
    if (getDraggableCommand() && originalAnnotations_ && store_) {
        revertToSnapshot();
        if (store_->selectedAnnotations().size() >= 2)
            setLocalText(QStringLiteral("Mixed"));
        else if (editStartValue_)
            setLocalText(formatted(*editStartValue_));
    }
    resetSessionState();
}

void DraggableFieldController::cancelMenuItemHover()
{
    // Nothing is left to take back after a pick, since menuItemChosen ends in resetSessionState,
    // which clears this value.
    if (!previewMenuValue_)
        return;
    qCDebug(lcDraggableField) << "Cancelling menu hover preview";
    const bool canTakeBack
        = getDraggableCommand() && (originalAnnotations_ || settings_.keepView);
    takeBackPreview();
    if (canTakeBack && editStartValue_) {
        // The end of the session, if it comes now, commits the value it began with: nothing.
        setLocalText(formatted(*editStartValue_));
        writeText();
    }
    previewMenuValue_.reset();
}

// ---- Presets ----

void DraggableFieldController::menuItemHovered(double value)
{
    startEditSessionIfNeeded();
    // Set before the comparison below, so that a hovered preset equal to the shown text still
    // counts as a preview to be left, though the command is not run for it.
    previewMenuValue_ = value;
    const QString text = formatted(value);
    if (text == localText_)
        return;
    setLocalText(text);
    executeSetValue(value, true);
}

void DraggableFieldController::menuItemChosen(double value)
{
    startEditSessionIfNeeded();
    setLocalText(formatted(value));
    writeText();
    // The pick is the commit: the session then ends without committing the value once more,
    // so that one pick is one undo step.
    executeSetValue(value, false);
    resetSessionState();
}
