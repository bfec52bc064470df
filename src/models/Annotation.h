#pragma once

#include "models/AnnotationType.h"
#include "models/ColorStyle.h"
#include "models/TextProperties.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

// One item drawn on a board. A plain value: copies share only the picture.
struct Annotation {
    QUuid id = QUuid::createUuid();
    AnnotationType type = AnnotationType::pen;
    ColorStyle fillStyle;
    ColorStyle borderStyle;
    std::vector<QPointF> points;
    double thickness = 0;
    double cornerRadius = 0;
    QRectF bounds;
    std::vector<QPointF> obbPoints;
    std::optional<TextProperties> textProperties;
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
