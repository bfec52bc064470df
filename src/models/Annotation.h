#pragma once

#include "models/AnnotationType.h"
#include "models/ColorStyle.h"
#include "models/HeapOptional.h"
#include "models/PointList.h"
#include "models/TextProperties.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// One item drawn on a board. A plain value: copies share the picture, and their points until
// one of them changes its own (see PointList).
struct Annotation {
    QUuid id = QUuid::createUuid();
    AnnotationType type = AnnotationType::pen;
    ColorStyle fillStyle;
    ColorStyle borderStyle;
    PointList points;
    double thickness = 0;
    double cornerRadius = 0;
    QRectF bounds;
    std::vector<QPointF> obbPoints;
    HeapOptional<TextProperties> textProperties; // held by texts only
    std::shared_ptr<const QImage> backgroundImage;
    bool filled = false;
    bool isFlippedHorizontally = false;
    bool isFlippedVertically = false;
    std::optional<double> topLeftRadius;
    std::optional<double> topRightRadius;
    std::optional<double> bottomLeftRadius;
    std::optional<double> bottomRightRadius;
    QString name;
    double rotation = 0;
    std::optional<QString> backgroundImageId;

    // A copy that keeps the id when preserveId is true and gets a new one otherwise.
    static Annotation copy(const Annotation& source, bool preserveId);
    // A placeholder item, the same for the whole run.
    static const Annotation& empty();

    QString description() const;
    bool operator==(const Annotation& other) const;
};

// The highest number N used in names "<default name> N" of items of that kind, 0 when none.
qint64 maxNumberForType(const std::vector<Annotation>& annotations, AnnotationType type);
// The name of a new item of that kind on a board holding these items: "Rectangle 3".
QString nextDefaultName(const std::vector<Annotation>& annotations, AnnotationType type);

// The highest default-name number of every kind on a board, counted in one pass and kept up to
// date as items join it, so that naming many new items costs one pass over the board.
class DefaultNameCounter {
public:
    explicit DefaultNameCounter(const std::vector<Annotation>& annotations);
    // What nextDefaultName gives for that kind on the board counted so far.
    QString nextName(AnnotationType type) const;
    // Counts an item that joined the board.
    void add(const Annotation& annotation);

private:
    struct KindCount {
        QString prefix; // the kind's default name
        qint64 highest = 0;
    };
    KindCount& countOf(AnnotationType type);

    std::map<AnnotationType, KindCount> counts_;
};
