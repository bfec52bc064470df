#pragma once

#include "models/AnnotationType.h"
#include "models/ColorStyle.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// What decides whether a toolbar of the overlay exists: the interface being shown.
struct ToolbarInputs {
    bool isUIVisible = true;

    bool shows() const { return isUIVisible; }
    bool operator==(const ToolbarInputs&) const = default;
};

// The bottom toolbar also follows the tool and style it shows.
struct BottomToolbarInputs {
    bool isUIVisible = true;
    bool isInColorPickMode = false;
    AnnotationType currentTool = AnnotationType::pen;
    bool isFilled = false;
    ColorStyle currentStyle;

    bool shows() const { return isUIVisible; }
    bool operator==(const BottomToolbarInputs&) const = default;
};

// The command palette exists while it is open and the overlay takes the pointer.
struct CommandPaletteInputs {
    bool isVisible = false;
    bool isPassthroughMode = false;

    bool shows() const { return isVisible && !isPassthroughMode; }
    bool operator==(const CommandPaletteInputs&) const = default;
};

// Hosts one panel of the overlay's chrome as a child of the given parent: the panel exists
// while its inputs say it is shown, and it is built afresh only when the inputs change (a
// rebuild of the overlay with equal inputs keeps it as it is). A panel replaced or removed is
// hidden at once and deleted on the next turn of the event loop. The panel places and updates
// itself. Main thread only.
template <typename Inputs> class ChromeContainer {
public:
    using Builder = std::function<QWidget*(QWidget* parent)>;

    explicit ChromeContainer(QWidget& parent)
        : parent_(&parent)
    {
    }

    // Without a builder the container holds nothing.
    void setContentBuilder(Builder builder)
    {
        builder_ = std::move(builder);
        rebuild();
    }

    void setInputs(const Inputs& inputs)
    {
        if (inputs_ && *inputs_ == inputs)
            return;
        inputs_ = inputs;
        rebuild();
    }

    const std::optional<Inputs>& inputs() const { return inputs_; }
    QWidget* content() const { return content_; }
    int builds() const { return builds_; }

private:
    void rebuild()
    {
        // The old panel may be the one whose click changed the inputs: it goes once the event
        // that changed them has been handled, and hides now.
        if (content_) {
            content_->hide();
            content_->deleteLater();
            content_ = nullptr;
        }
        if (!inputs_ || !inputs_->shows() || !builder_ || !parent_)
            return;
        content_ = builder_(parent_);
        if (!content_)
            return;
        ++builds_;
        content_->show();
        content_->raise();
    }

    QPointer<QWidget> parent_;
    Builder builder_;
    std::optional<Inputs> inputs_;
    QPointer<QWidget> content_;
    int builds_ = 0;
};
