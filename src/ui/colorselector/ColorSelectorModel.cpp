/*
 * Keeps the selector's colour as hue, saturation, brightness and opacity, and brings text fields,
 * square marker, gradient stop and the store's colour change into line with it. Public changes
 * mostly run inside an Operation; when the outermost one ends, settle() handles pending store
 * syncs and hue or opacity changes, then emits changed(). Colours go out through
 * updateColorValues(), and store changes come in through storeSignalled() and storeValueChanged().
 */
#include "ui/colorselector/ColorSelectorModel.h"

#include "commands/ToggleViewCommand.h"
#include "store/AnnotationManager.h"
#include "store/ChangeColorContext.h"
#include "store/InteractionState.h"
#include "ui/colorselector/ColorSelectorLogging.h"

#include <QMetaMethod>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcColorSelector, "app.lumivo.ColorSelectorView")

namespace {

// Differences up to the threshold count as no change, which stops rounding in colour conversions
// from setting off updates in circles. A NaN compares false and so counts as not moved.
bool moved(double value, double last)
{
    return std::abs(value - last) > ColorSelectorModel::changeThreshold;
}

} // namespace

ColorSelectorModel::Operation::Operation(ColorSelectorModel& model)
    : model_(model)
{
    // Operations nest: dragSquare() calls updateColorFromRectangle(), which calls
    // updateColorValues(), and each opens its own. The depth reaches 3, yet settling happens once,
    // when the outer one closes.
    ++model_.operationDepth_;
}

ColorSelectorModel::Operation::~Operation()
{
    // Being in the destructor, this also runs on every early return of the method that opened the
    // operation.
    if (--model_.operationDepth_ == 0)
        model_.settle();
}

ColorSelectorModel::ColorSelectorModel(AnnotationManager& annotationManager,
    CommandRegistry* commands, const CommandPalettePages* palette, const Clock& clock,
    QObject* parent)
    : QObject(parent)
    , store_(annotationManager)
    , commands_(commands)
    , palette_(palette)
    , delayedSteps_(clock)
{
    qCInfo(lcColorSelector) << "ColorSelectorView initializing with annotationManager";
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    // Stays in force when there is no colour change, when the focused stop is out of range, or
    // when a background gradient has no colours.
    Hsba hsba = defaultColor;
    if (context && !context->isBackground() && context->originalStyle().isGradient()) {
        const Gradient& gradient = context->originalStyle().gradientValue();
        // Only a gradient that is not a background turns on gradient mode; a background gradient
        // is reduced to its first colour below.
        isGradientMode_ = true;
        gradientColors_ = gradient.colors;
        gradientPositions_ = gradient.positions;
        gradientStartPoint_ = gradient.startPoint;
        gradientEndPoint_ = gradient.endPoint;
        const int index = context->focusedStopIndex;
        if (index >= 0 && std::size_t(index) < gradient.colors.size())
            hsba = getHSBAValues(gradient.colors[std::size_t(index)]);
    } else if (context && !context->isBackground()) {
        hsba = getHSBAValues(context->originalStyle().solidColor());
    } else if (context) {
        qCDebug(lcColorSelector) << "Background editing detected - forcing solid color mode";
        const ColorStyle& style = context->originalStyle();
        if (style.isSolid())
            hsba = getHSBAValues(style.solidColor());
        else if (!style.gradientValue().colors.empty())
            hsba = getHSBAValues(style.gradientValue().colors.front());
    }
    hue_ = hsba.hue;
    saturation_ = hsba.saturation;
    brightness_ = hsba.brightness;
    opacity_ = hsba.alpha;
    original_ = hsba;
    // Start equal to the current values, so the first settle() does not take the initial colour
    // for a change by the user.
    observedHue_ = hue_;
    observedOpacity_ = opacity_;
    texts_[std::size_t(TextField::hex)] = hexDigits({ hue_, saturation_, brightness_ });
    texts_[std::size_t(TextField::opacity)] = opacityPercentText(opacity_);
    lastSeenContext_ = context;
    // The colour shown is the user's choice: the log says only that the selector is ready.
    qCInfo(lcColorSelector) << "ColorSelectorView initialized";
    // Connected last, so no store signal reaches a model whose colour and last seen context are
    // not set yet.
    connectToStore();
}

Color ColorSelectorModel::currentColor() const
{
    return rgbFromHsb({ hue_, saturation_, brightness_ }, opacity_);
}

ColorSelectorModel::Hsba ColorSelectorModel::getHSBAValues(const Color& color)
{
    const ColorComponents c = components(color);
    const Hsb hsb = hsbFromRgb(c.red, c.green, c.blue);
    return { hsb.hue, hsb.saturation, hsb.brightness, c.opacity };
}

std::vector<std::pair<Color, double>> ColorSelectorModel::sortedGradientStops() const
{
    // Pairs are built up to the shorter of the two lists, so a colour without a position is left
    // out, and the other way round.
    std::vector<std::pair<Color, double>> stops;
    const std::size_t count = std::min(gradientColors_.size(), gradientPositions_.size());
    for (std::size_t i = 0; i < count; ++i)
        stops.emplace_back(gradientColors_[i], gradientPositions_[i]);
    // Stable, so stops at the same position keep their stored order: positions 0.5, 0, 0.5 come
    // out as stops 1, 0, 2. An index into this result is therefore not an index into
    // gradientColors_, which is what focusedStopIndex() refers to.
    std::stable_sort(stops.begin(), stops.end(),
        [](const auto& a, const auto& b) { return a.second < b.second; });
    return stops;
}

void ColorSelectorModel::setHoveredStopIndex(std::optional<int> index)
{
    // Even a plain assignment opens an Operation, because its end is what emits changed().
    Operation operation(*this);
    hoveredStopIndex_ = index;
}

void ColorSelectorModel::setPreviewStopPosition(std::optional<double> position)
{
    Operation operation(*this);
    previewStopPosition_ = position;
}

std::optional<int> ColorSelectorModel::focusedStopIndex() const
{
    // The index is passed on as the context holds it and may lie outside the gradient, so check
    // the range before using it.
    if (const std::shared_ptr<ChangeColorContext> context
        = store_.interaction().changeColorContext())
        return context->focusedStopIndex;
    return std::nullopt;
}

void ColorSelectorModel::setRectangleSize(QSizeF size)
{
    Operation operation(*this);
    rectangleSize_ = size;
}

void ColorSelectorModel::setSelectedColorFormat(ColorFormat format)
{
    Operation operation(*this);
    selectedColorFormat_ = format;
}

void ColorSelectorModel::setFocused(TextField field, bool focused)
{
    Operation operation(*this);
    focused_[std::size_t(field)] = focused;
}

void ColorSelectorModel::setText(TextField field, QString text)
{
    // No Operation here: storing the text neither changes the colour nor emits changed().
    texts_[std::size_t(field)] = std::move(text);
}

void ColorSelectorModel::markUserInteraction()
{
    if (const std::shared_ptr<ChangeColorContext> context
        = store_.interaction().changeColorContext())
        context->markUserInteraction();
}

void ColorSelectorModel::placeMarker()
{
    // Saturation grows to the right and brightness upwards, while y grows downwards. In a 200 ×
    // 100 square, saturation 0.25 and brightness 0.8 put the marker at (50, 20).
    rectanglePosition_ = QPointF(
        saturation_ * rectangleSize_.width(), (1 - brightness_) * rectangleSize_.height());
}

// Opacity is left alone. No Operation is opened either, so a caller needs one of its own for
// settle() to notice a new hue.
void ColorSelectorModel::setHsb(const Hsb& hsb)
{
    hue_ = hsb.hue;
    saturation_ = hsb.saturation;
    brightness_ = hsb.brightness;
}

// ---- Appearing, loading, pipeline ----

void ColorSelectorModel::appear()
{
    qCInfo(lcColorSelector) << "ColorSelectorView appeared";
    // Queued instead of run inside the call. The context is read when the step runs, so it may
    // differ from the one the constructor saw.
    delayedSteps_.after(0, [this] {
        Operation operation(*this);
        const std::shared_ptr<ChangeColorContext> context
            = store_.interaction().changeColorContext();
        const bool editsAnnotationGradient
            = context && !context->isBackground() && context->originalStyle().isGradient();
        // updateColorValues() ends by handing the current colour to the context. An annotation's
        // gradient skips this step, so that showing the selector does not by itself send a colour
        // for it.
        if (!editsAnnotationGradient)
            updateColorValues(UpdateSource::rectangle);
        // Written explicitly, because the call above may be skipped or return early, and the
        // constructor filled only the hex and opacity texts.
        updateRGBTexts();
        updateHSBTexts();
        updateCSSText();
        if (!rectangleSize_.isNull())
            placeMarker();
        // With the two marked as unfocused, updateColorValues() is free to rewrite them.
        if (palette_ && palette_->content() != CommandPaletteContent::hidden) {
            focused_[std::size_t(TextField::hex)] = false;
            focused_[std::size_t(TextField::opacity)] = false;
        }
    });
}

void ColorSelectorModel::updatePickerValuesFromColor(const Color& color)
{
    Operation operation(*this);
    const Hsba hsba = getHSBAValues(color);
    // All four components must be within the threshold to be ignored; one that moved is enough to
    // take over the whole colour.
    if (!moved(hsba.hue, hue_) && !moved(hsba.saturation, saturation_)
        && !moved(hsba.brightness, brightness_) && !moved(hsba.alpha, opacity_))
        return;
    hue_ = hsba.hue;
    saturation_ = hsba.saturation;
    brightness_ = hsba.brightness;
    opacity_ = hsba.alpha;
    placeMarker();
    // Unlike updateColorValues(), this refreshes every text, including one the user has focused.
    updateHexText();
    updateRGBTexts();
    updateHSBTexts();
    updateCSSText();
    updateOpacityText();
}

// Publishes the current colour: first to the text fields, then to the focused gradient stop, then
// to the context. sourceControl names the input the change came from, so that its own text is left
// as typed.
void ColorSelectorModel::updateColorValues(UpdateSource sourceControl)
{
    Operation operation(*this);
    const bool dragging = isDragging_ || isHueDragging_ || isOpacityDragging_;
    // A drag passes even when nothing moved beyond the threshold. Otherwise the values are
    // compared with those of the last pass that got through, so small steps add up until they
    // count.
    if (!dragging && !moved(hue_, lastHueValue_) && !moved(saturation_, lastSaturationValue_)
        && !moved(brightness_, lastBrightnessValue_) && !moved(opacity_, lastOpacityValue_))
        return;
    lastHueValue_ = hue_;
    lastSaturationValue_ = saturation_;
    lastBrightnessValue_ = brightness_;
    lastOpacityValue_ = opacity_;

    if (dragging) {
        updateHexText();
        updateRGBTexts();
        updateHSBTexts();
        updateCSSText();
        updateOpacityText();
    } else {
        // A group is spared if it caused the change or if one of its fields has the focus, so text
        // is not replaced while it is being typed. For input in the red field, all three RGB texts
        // stay and hex, HSB, CSS and opacity follow, unless focused themselves.
        const auto spared
            = [this, sourceControl](UpdateSource source, std::initializer_list<TextField> fields) {
                  if (source == sourceControl)
                      return true;
                  return std::any_of(fields.begin(), fields.end(),
                      [this](TextField field) { return isFocused(field); });
              };
        if (!spared(UpdateSource::hexInput, { TextField::hex }))
            updateHexText();
        if (!spared(UpdateSource::opacityInput, { TextField::opacity }))
            updateOpacityText();
        if (!spared(UpdateSource::rgbInput, { TextField::red, TextField::green, TextField::blue }))
            updateRGBTexts();
        if (!spared(UpdateSource::hsbInput,
                { TextField::hue, TextField::saturation, TextField::brightness }))
            updateHSBTexts();
        if (!spared(UpdateSource::cssInput, { TextField::css }))
            updateCSSText();
    }

    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    // Without an open colour change the texts are still updated, but nothing goes to the store.
    if (!context)
        return;
    const int index = context->focusedStopIndex;
    // The index is checked against the local colours, since the context's stop may not exist in
    // them. Only this stop's colour changes; positions and end points stay.
    if (isGradientMode_ && index >= 0 && std::size_t(index) < gradientColors_.size()) {
        gradientColors_[std::size_t(index)] = currentColor();
        store_.setColorNeedsUpdateCounter(store_.colorNeedsUpdateCounter() + 1);
    }
    context->updateColor(currentColor(), true);
}

// ---- Square and sliders ----

void ColorSelectorModel::dragSquare(QPointF location)
{
    Operation operation(*this);
    // Only the first move of a drag marks the interaction; the flag stays set until
    // endSquareDrag().
    if (!isDragging_) {
        isDragging_ = true;
        markUserInteraction();
    }
    // The upper bound is kept at zero or more because std::clamp is undefined when it is below the
    // lower one, as it would be for a negative size.
    const double x = std::clamp(location.x(), 0.0, std::max(0.0, rectangleSize_.width()));
    const double y = std::clamp(location.y(), 0.0, std::max(0.0, rectangleSize_.height()));
    // Moves of up to half a point on both axes are ignored: with the marker at (50, 20), a pointer
    // at (50.4, 20.3) changes nothing.
    if (std::abs(x - rectanglePosition_.x()) > 0.5 || std::abs(y - rectanglePosition_.y()) > 0.5) {
        rectanglePosition_ = QPointF(x, y);
        updateColorFromRectangle();
    }
}

void ColorSelectorModel::endSquareDrag()
{
    Operation operation(*this);
    isDragging_ = false;
}

void ColorSelectorModel::updateColorFromRectangle()
{
    Operation operation(*this);
    // A square not laid out yet has no scale to read a position with.
    if (rectangleSize_.width() <= 0 || rectangleSize_.height() <= 0)
        return;
    const double x = std::clamp(rectanglePosition_.x(), 0.0, rectangleSize_.width());
    const double y = std::clamp(rectanglePosition_.y(), 0.0, rectangleSize_.height());
    // The reverse of placeMarker(): (50, 20) in a 200 × 100 square gives saturation 0.25 and
    // brightness 1 - 0.2 = 0.8.
    const double s = x / rectangleSize_.width();
    const double b = 1 - y / rectangleSize_.height();
    if (!moved(s, saturation_) && !moved(b, brightness_))
        return;
    saturation_ = s;
    brightness_ = b;
    // Called directly, because settle() watches only hue and opacity and would miss a change of
    // these two.
    updateColorValues(UpdateSource::rectangle);
}

void ColorSelectorModel::dragHueSlider(double fraction)
{
    Operation operation(*this);
    if (!isHueDragging_) {
        isHueDragging_ = true;
        markUserInteraction();
    }
    // A NaN would pass through std::clamp unchanged, so it keeps the present hue instead. A
    // pointer beyond the end, say 1.2, gives 1.
    const double value = std::isnan(fraction) ? hue_ : std::clamp(fraction, 0.0, 1.0);
    // Only the hue is set here. When the operation closes, settle() sees that it differs from
    // observedHue_ and calls updateColorValues(), which still finds the drag flag set and
    // refreshes every text.
    if (moved(value, hue_))
        hue_ = value;
}

void ColorSelectorModel::endHueSliderDrag()
{
    Operation operation(*this);
    isHueDragging_ = false;
}

void ColorSelectorModel::dragOpacitySlider(double fraction)
{
    Operation operation(*this);
    if (!isOpacityDragging_) {
        isOpacityDragging_ = true;
        markUserInteraction();
    }
    const double value = std::isnan(fraction) ? opacity_ : std::clamp(fraction, 0.0, 1.0);
    // Works like the hue: settle() notices the difference from observedOpacity_ and publishes the
    // colour.
    if (moved(value, opacity_))
        opacity_ = value;
}

void ColorSelectorModel::endOpacitySliderDrag()
{
    Operation operation(*this);
    isOpacityDragging_ = false;
}

// ---- Store observation ----

void ColorSelectorModel::connectToStore()
{
    // The colour change has no signal of its own: every signal of the store and of its board's
    // changes is a moment to look at it.
    const QMetaMethod lookAtContext
        = staticMetaObject.method(staticMetaObject.indexOfSlot("storeSignalled()"));
    // Starting at methodOffset() takes the signals declared by the sender's own class and leaves
    // out inherited ones such as destroyed(). The slot takes no arguments, so it fits signals of
    // any signature.
    const auto lookAtEverySignalOf = [&](const QObject* sender) {
        const QMetaObject& senderSignals = *sender->metaObject();
        for (int i = senderSignals.methodOffset(); i < senderSignals.methodCount(); ++i) {
            const QMetaMethod method = senderSignals.method(i);
            if (method.methodType() == QMetaMethod::Signal)
                connect(sender, method, this, lookAtContext);
        }
    };
    lookAtEverySignalOf(&store_);
    lookAtEverySignalOf(&store_.changes());
    // These three ask for a sync even when the colour change is the same as before. They are
    // connected to storeSignalled() as well, and syncPending_ merges the requests made within one
    // operation.
    for (const auto signal : { &BoardChanges::backgroundColorChanged,
             &BoardChanges::annotationsChanged, &BoardChanges::currentStyleChanged })
        connect(&store_.changes(), signal, this, &ColorSelectorModel::storeValueChanged);
}

// Tells whether the colour change differs from the one seen last, and remembers the new one in
// either case. A different object with equal contents is not a change; one appearing or
// disappearing is.
bool ColorSelectorModel::takeContextChange()
{
    const std::shared_ptr<ChangeColorContext> current = store_.interaction().changeColorContext();
    const std::shared_ptr<ChangeColorContext> previous = std::exchange(lastSeenContext_, current);
    if (current == previous)
        return false;
    return !current || !previous || !(*current == *previous);
}

void ColorSelectorModel::storeValueChanged()
{
    // The result is ignored because a sync follows anyway. The call still records the context, so
    // that the same change is not reported again by a later signal.
    takeContextChange();
    Operation operation(*this);
    syncPending_ = true;
}

void ColorSelectorModel::storeSignalled()
{
    if (!takeContextChange())
        return;
    // If this signal arrives during another operation, the sync waits until that one closes;
    // otherwise it runs as this method returns.
    Operation operation(*this);
    syncPending_ = true;
}

void ColorSelectorModel::settle()
{
    // Each round handles what the one before set off; the thresholds end it within a few.
    for (int round = 0; round < 8; ++round) {
        // Holds the depth above zero while the steps run, so that operations they open do not call
        // settle() again from inside.
        ++operationDepth_;
        bool ran = false;
        if (syncPending_) {
            // Cleared before the sync, so a store signal raised by the sync itself can ask for
            // another round.
            syncPending_ = false;
            syncLocalStateFromAnnotationManager();
            ran = true;
        }
        // Compared exactly, without the threshold; updateColorValues() does that filtering. The
        // observed value is stored before the call, so a hue changed during the call is picked up
        // in the next round.
        if (hue_ != observedHue_) {
            observedHue_ = hue_;
            updateColorValues(UpdateSource::hueSlider);
            ran = true;
        }
        if (opacity_ != observedOpacity_) {
            observedOpacity_ = opacity_;
            updateColorValues(UpdateSource::opacitySlider);
            ran = true;
        }
        --operationDepth_;
        // A round that found nothing to do ends the loop. If all eight rounds had work, whatever
        // is still open waits for the next operation.
        if (!ran)
            break;
    }
    // Emitted once per settling, even if no step ran, and with the depth back at zero, so an
    // operation opened by a listener settles on its own.
    emit changed();
}
