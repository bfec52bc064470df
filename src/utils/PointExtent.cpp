#include "utils/PointExtent.h"

#include "utils/GeometryMath.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)

// A point as one register, x in the low lane and y in the high one, so that a point is turned,
// rounded (its one division included) and compared with a single instruction per step. Every
// lane does what the plain code does to that coordinate, in the same order, so the results
// are the same to the bit.
static_assert(sizeof(QPointF) == 2 * sizeof(double));

__m128d loadPoint(const QPointF& point)
{
    return _mm_loadu_pd(reinterpret_cast<const double*>(&point));
}

void storePoint(QPointF& point, __m128d value)
{
    _mm_storeu_pd(reinterpret_cast<double*>(&point), value);
}

__m128d select(__m128d mask, __m128d whereSet, __m128d whereClear)
{
    return _mm_or_pd(_mm_and_pd(mask, whereSet), _mm_andnot_pd(mask, whereClear));
}

__m128d signBit()
{
    return _mm_set1_pd(-0.0);
}

__m128d hundred()
{
    return _mm_set1_pd(100.0);
}

// All ones in the lanes that round; not in those too large, infinite or not a number, which
// roundedToHundredths returns as they are.
__m128d roundableLanes(__m128d value)
{
    return _mm_cmplt_pd(_mm_andnot_pd(signBit(), value), _mm_set1_pd(kLargestRoundable));
}

// std::round(value × 100) in the lanes that round, without a branch: roundedToHundredths
// before its division by 100, which a pass that only measures can leave to the extremes (see
// addTurnedRoundedByWholes). Adding and taking away 2^52 rounds a magnitude below 2^52 to the
// nearest whole number, ties to even (the default rounding mode); a tie that went down is then
// taken up, which is halves away from zero. The difference tested is exact, the two numbers
// being within a factor two of each other or one of them zero.
__m128d wholeHundredthsOfBoth(__m128d value)
{
    const __m128d twoTo52 = _mm_set1_pd(4503599627370496.0);
    const __m128d scaled = _mm_mul_pd(value, hundred());
    const __m128d magnitude = _mm_andnot_pd(signBit(), scaled);
    const __m128d nearest = _mm_sub_pd(_mm_add_pd(magnitude, twoTo52), twoTo52);
    const __m128d tieWentDown = _mm_cmpeq_pd(_mm_sub_pd(magnitude, nearest), _mm_set1_pd(0.5));
    const __m128d roundedMagnitude = _mm_add_pd(nearest, _mm_and_pd(tieWentDown, _mm_set1_pd(1.0)));
    // From 2^52 on a double is whole already.
    const __m128d whole = select(_mm_cmplt_pd(magnitude, twoTo52), roundedMagnitude, magnitude);
    return _mm_or_pd(whole, _mm_and_pd(signBit(), scaled));
}

// roundedToHundredths of both lanes.
__m128d roundedToHundredthsOfBoth(__m128d value)
{
    return select(
        roundableLanes(value), _mm_div_pd(wholeHundredthsOfBoth(value), hundred()), value);
}

// PointTurn on a point register: x' = (cx + dx·cos) − dy·sin and y' = (cy + dx·sin) + dy·cos,
// the subtraction done as the addition of −dy·sin, which is the same operation.
class TurnOfBoth {
public:
    explicit TurnOfBoth(const PointTurn& turn)
        : center_(_mm_set_pd(turn.center().y(), turn.center().x()))
        , byDx_(_mm_set_pd(turn.sine(), turn.cosine()))
        , byDy_(_mm_set_pd(turn.cosine(), -turn.sine()))
    {
    }
    __m128d operator()(__m128d point) const
    {
        const __m128d offset = _mm_sub_pd(point, center_);
        const __m128d dx = _mm_unpacklo_pd(offset, offset);
        const __m128d dy = _mm_unpackhi_pd(offset, offset);
        return _mm_add_pd(_mm_add_pd(center_, _mm_mul_pd(dx, byDx_)), _mm_mul_pd(dy, byDy_));
    }

private:
    __m128d center_;
    __m128d byDx_;
    __m128d byDy_;
};

// The extent's minimum and maximum as two registers. _mm_min_pd(point, minimum) is
// point < minimum ? point : minimum, as std::min(minimum, point); likewise for the maximum.
class ExtentOfBoth {
public:
    explicit ExtentOfBoth(const PointExtent& extent)
        : minimum_(_mm_set_pd(extent.minY, extent.minX))
        , maximum_(_mm_set_pd(extent.maxY, extent.maxX))
    {
    }
    void add(__m128d point)
    {
        minimum_ = _mm_min_pd(point, minimum_);
        maximum_ = _mm_max_pd(point, maximum_);
    }
    // Both extremes divided by the same number, which keeps them the extremes: a correctly
    // rounded division by a positive number never reverses an order, and a zero keeps its sign.
    void divideBy(__m128d divisor)
    {
        minimum_ = _mm_div_pd(minimum_, divisor);
        maximum_ = _mm_div_pd(maximum_, divisor);
    }
    // Taken into the extent as if its points had been added after the extent's own.
    void addTo(PointExtent& extent, std::size_t added) const
    {
        ExtentOfBoth united(extent);
        united.minimum_ = _mm_min_pd(minimum_, united.minimum_);
        united.maximum_ = _mm_max_pd(maximum_, united.maximum_);
        united.storeInto(extent, added);
    }
    void storeInto(PointExtent& extent, std::size_t added) const
    {
        _mm_storel_pd(&extent.minX, minimum_);
        _mm_storeh_pd(&extent.minY, minimum_);
        _mm_storel_pd(&extent.maxX, maximum_);
        _mm_storeh_pd(&extent.maxY, maximum_);
        extent.count += added;
    }

private:
    __m128d minimum_;
    __m128d maximum_;
};

template <bool keepsTurned>
void turnRoundedPass(
    std::span<const QPointF> points, const PointTurn& turn, QPointF* turned, PointExtent& extent)
{
    const TurnOfBoth turnOfBoth(turn);
    ExtentOfBoth extentOfBoth(extent);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const __m128d point = roundedToHundredthsOfBoth(turnOfBoth(loadPoint(points[i])));
        if constexpr (keepsTurned)
            storePoint(turned[i], point);
        extentOfBoth.add(point);
    }
    extentOfBoth.storeInto(extent, points.size());
}

// Only the extremes of the rounded points are wanted, so each point is measured by its whole
// number of hundredths and only the extremes are divided by 100 at the end. That gives the
// extremes of the divided points, and the same one among equals: of two different whole
// numbers the smaller never gives the larger quotient, and equal quotients are the same
// double unless zero, which only a zero gives. A lane that does not round is not divided, so
// an item with one is measured again point by point.
bool addTurnedRoundedByWholes(
    std::span<const QPointF> points, const PointTurn& turn, PointExtent& extent)
{
    const TurnOfBoth turnOfBoth(turn);
    ExtentOfBoth wholes(PointExtent {});
    __m128d allRound = _mm_castsi128_pd(_mm_set1_epi32(-1));
    for (const QPointF& point : points) {
        const __m128d turned = turnOfBoth(loadPoint(point));
        allRound = _mm_and_pd(allRound, roundableLanes(turned));
        wholes.add(wholeHundredthsOfBoth(turned));
    }
    if (_mm_movemask_pd(allRound) != 0b11)
        return false;
    wholes.divideBy(hundred());
    wholes.addTo(extent, points.size());
    return true;
}

#else

template <bool keepsTurned>
void turnRoundedPass(
    std::span<const QPointF> points, const PointTurn& turn, QPointF* turned, PointExtent& extent)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF point = roundedToHundredths(turn(points[i]));
        if constexpr (keepsTurned)
            turned[i] = point;
        extent.add(point);
    }
}

#endif

} // namespace

void PointExtent::add(QPointF point)
{
    minX = std::min(minX, point.x());
    minY = std::min(minY, point.y());
    maxX = std::max(maxX, point.x());
    maxY = std::max(maxY, point.y());
    ++count;
}

void PointExtent::add(std::span<const QPointF> points)
{
#if defined(__SSE2__)
    ExtentOfBoth extentOfBoth(*this);
    for (const QPointF& point : points)
        extentOfBoth.add(loadPoint(point));
    extentOfBoth.storeInto(*this, points.size());
#else
    for (const QPointF& point : points)
        add(point);
#endif
}

QRectF PointExtent::rect() const
{
    return count == 0 ? QRectF() : QRectF(minX, minY, maxX - minX, maxY - minY);
}

void turnRoundedInto(std::span<const QPointF> points, const PointTurn& turn,
    std::span<QPointF> turned, PointExtent& extent)
{
    Q_ASSERT(turned.size() == points.size());
    turnRoundedPass<true>(points, turn, turned.data(), extent);
}

void addTurnedRounded(std::span<const QPointF> points, const PointTurn& turn, PointExtent& extent)
{
#if defined(__SSE2__)
    if (addTurnedRoundedByWholes(points, turn, extent))
        return;
#endif
    turnRoundedPass<false>(points, turn, nullptr, extent);
}
