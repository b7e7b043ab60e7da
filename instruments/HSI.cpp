/*
 * Implements the HSI. Init derives all geometry from the dial radius and FSF. UpdateIndication
 * takes TO/FROM, deviation and DME distance from the positions, sets each one without redrawing,
 * and then lets RepaintCourseIndication choose between a full repaint and a repaint of the bar
 * layer only. Paint draws the card, then the marks, the TO/FROM triangle or NAV flag and the
 * course arrow onto the face layer, and finally PaintDeviationBar copies that face to the needle
 * layer and adds the bar and the DME window. A new course or card heading repaints the whole face.
 */
#include "instruments/HSI.h"

#include "instruments/CourseIndication.h"
#include "platform/Colors.h"
#include "world/InstrumentUtilsClass.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
constexpr float Pi = std::numbers::pi_v<float>;
} // namespace

std::shared_ptr<THSI> THSI::Create(ImageSurface* image, int left, int top, int width,
                                   const std::shared_ptr<IObserver>& radial) {
    // Init runs only once the object exists and is owned by its shared_ptr, as the base class
    // requires.
    return Initialised(std::shared_ptr<THSI>(new THSI()), image, left, top, width, radial);
}

void THSI::Init(ImageSurface* anImage, int aLeft, int aTop, int aWidth,
                const std::shared_ptr<IObserver>& radial) {
    TInstrumentMitStation::Init(anImage, aLeft, aTop, aWidth, radial);
    FTyp = icHSI;
    FNotificationTypes = {ntPosition, ntHeading, ntStationPosition};
    FMittellinie = false;
    F90GradMarken = false;
    F45GradMarken = false;
    FFlugzeugsymbol = true;
    FMainDirections = true;
    FDrehknopf1 = true;
    FKnopfText1 = QStringLiteral("HDG");
    FDrehknopf2 = true;
    FKnopfText2 = QStringLiteral("Course");

    // Example: FR1 = 100 gives l0 ≈ 70.7, mark spacing FDelta ≈ 14.1 (five marks on each side
    // reach l0) and a bar half-length of about 56.6.
    const float l0 = FR1 / std::numbers::sqrt2_v<float>;
    FZLaenge = FR1;
    FZDicke = 4.0f * FSF;
    FZSpLng = 22.0f * FSF;
    FZSpBr = 15.0f * FSF;
    FDelta = l0 / 5.0f;
    FAblageZeigerLaenge = 0.8f * l0;
    FAblMarkX = 3.0f * FSF;
    FAblMarkY = 5.0f * FSF;

    const float l = FAblageZeigerLaenge;
    // Course-frame coordinates: the TO tip lies towards the arrow head at -l, and FROM mirrors it
    // to +l; the base spans -15 to +16 times FSF.
    FP_TO = {TSinglePoint{0.0f, -l}, TSinglePoint{-15.0f * FSF, -l + 15.0f * FSF},
             TSinglePoint{16.0f * FSF, -l + 15.0f * FSF}};
    FP_FROM = {TSinglePoint{0.0f, l}, TSinglePoint{-15.0f * FSF, l - 15.0f * FSF},
               TSinglePoint{16.0f * FSF, l - 15.0f * FSF}};
    // Face pixels rather than the course frame, so the NAV flag stays upright above the centre
    // whatever the course.
    FP_NAV = {static_cast<int>(std::lround(FXm - 20.0f * FSF)), static_cast<int>(std::lround(FYm - l)),
              static_cast<int>(std::lround(FXm + 21.0f * FSF)),
              static_cast<int>(std::lround(FYm - l + 20.0f * FSF))};

    ZeigerLayer = CreateFaceLayer(BitmapLayer::DrawMode::Blend, true);
}

void THSI::ShowLayers(bool value) {
    ShowNeedleLayer(*ZeigerLayer, value);
}

// --- indication -------------------------------------------------------------

bool THSI::UpdateIndication(bool redraw) {
    const TCourseIndication ind =
        ComputeCourseIndication(IsTuned(), FStationPosition, FPlanePosition, FCourse);
    // Each setter runs without redraw and only reports a change, so that one repaint covers all of
    // them.
    const bool flagChanged = SetToFrom(ind.ToFrom, false);
    const bool barChanged = SetAblage(false, ind.Ablage);
    // The DME window lives on the needle layer, so its change goes with the bar's.
    const bool dmeChanged = FDME.Update(IsTuned(), FStationPosition, FPlanePosition);
    // The triangle lives on the dial as well as the flag.
    return RepaintCourseIndication(redraw, flagChanged, barChanged || dmeChanged, [this] { RepaintBar(); });
}

bool THSI::UpdateHeading(bool redraw) {
    return SetScaleHeading(redraw, FPlaneHeading);
}

bool THSI::SetCourse(bool redraw, float value) {
    return StoreAndRepaint(FCourse, NormalizeAngle(value), redraw);
}

bool THSI::SetScaleHeading(bool redraw, float value) {
    return StoreAndRepaint(FScaleHeading, NormalizeAngle(value), redraw);
}

bool THSI::SetToFrom(int state, bool redraw) {
    return StoreAndRepaint(FToFrom, state, redraw);
}

bool THSI::SetAblage(bool redraw, float value) {
    return StoreAndRepaint(FAblage, IsTuned() ? value : 0.0f, redraw, [this] { RepaintBar(); });
}

void THSI::SetValue(float value) {
    // SetCourse's result tells SelectCourse whether the course really changed.
    SelectCourse(SetCourse(false, value));
}

void THSI::SetValueInc(int inc) {
    SetValue(FCourse + static_cast<float>(inc));
}

// --- geometry ----------------------------------------------------------------

QTransform THSI::CourseFrame() const {
    // The course stands at its angle on the turning card, which the heading turns back.
    return FaceFrame(FCourse - FScaleHeading);
}

TSinglePoint THSI::CourseAxis() const {
    // FaceFrame's origin is the dial centre, so subtracting the centre leaves only the turned unit
    // direction.
    const QPointF v = CourseFrame().map(QPointF(0.0, -1.0)) - QPointF(FXm, FYm);
    return {static_cast<float>(v.x()), static_cast<float>(v.y())};
}

TSinglePoint THSI::CrossAxis() const {
    const QPointF w = CourseFrame().map(QPointF(1.0, 0.0)) - QPointF(FXm, FYm);
    return {static_cast<float>(w.x()), static_cast<float>(w.y())};
}

TSinglePoint THSI::Local(float x, float y) const {
    return PlacePoint(CourseFrame(), x, y);
}

TSinglePoint THSI::BarCentre() const {
    // Each mark stands for 2 units of deviation: s = a/2 × FDelta, so a = 4 gives 2 marks to the
    // right, and ±10 or more pins the bar on the outer mark.
    const float a = std::clamp(FAblage, -10.0f, 10.0f);
    const float s = -(5.0f - (a + 10.0f) / 2.0f) * FDelta;
    return Local(s, 0.0f);
}

// --- painting ----------------------------------------------------------------

void THSI::Paint() {
    // The order matters: the course face draws over the card, and the bar must come last because
    // it copies the finished face.
    TInstrumentMitStation::Paint();
    PaintCourseFace();
    PaintDeviationBar();
}

void THSI::PaintCourseFace() {
    Bitmap32& bmp = InstrumentLayer->Bitmap();
    const QTransform frame = CourseFrame();
    auto line = [&](float x1, float y1, float x2, float y2) {
        const TSinglePoint a = PlacePoint(frame, x1, y1);
        const TSinglePoint b = PlacePoint(frame, x2, y2);
        bmp.LineAA(a.X, a.Y, b.X, b.Y, clWhite);
    };

    // Eleven small crosses, FDelta apart, drawn in the course frame so that they turn with the
    // arrow.
    for (int k = -5; k <= 5; ++k) {
        const float x = static_cast<float>(k) * FDelta;
        // The added pixel makes each stroke reach across the centre symmetrically
        // although the line leaves its end point out.
        line(x, FAblMarkY, x, -(FAblMarkY + 1.0f));
        line(x + FAblMarkX, 0.0f, x - (FAblMarkX + 1.0f), 0.0f);
    }

    auto triangle = [&](const std::array<TSinglePoint, 3>& local) {
        bmp.PolygonAA(PlaceShape(frame, local), clWhite);
    };
    switch (FToFrom) {
    case tfTo:
        triangle(FP_TO);
        break;
    case tfFrom:
        triangle(FP_FROM);
        break;
    // Any state other than TO or FROM shows the red NAV flag instead of a triangle.
    default: {
        bmp.FillRect(FP_NAV.Left, FP_NAV.Top, FP_NAV.Right, FP_NAV.Bottom, clRed);
        const QString nav = QStringLiteral("NAV");
        bmp.SetFontSize(static_cast<int>(std::ceil(10.0f * FSF)));
        const QSize ext = bmp.TextExtent(nav);
        const float bottom = static_cast<float>(FP_NAV.Bottom);
        const float height = static_cast<float>(FP_NAV.Bottom - FP_NAV.Top);
        // The text is centred horizontally on FXm and vertically within the flag.
        bmp.TextOut(static_cast<int>(std::lround(FXm - ext.width() / 2.0f)),
                    static_cast<int>(std::lround(bottom - (height + ext.height()) / 2.0f)), nav, clBlack);
        break;
    }
    }

    // a = -(theta + 180 degrees): the needle helper's forward vector is then v.
    const float a = (1.0f - (360.0f - FScaleHeading + FCourse) / 180.0f) * Pi;
    // Only course minus card heading matters: course 0 at heading 0 gives a = -π, and course 90
    // gives (1 - 450/180)π = -1.5π.
    DrawNeedle(bmp, clGreen, FXm, FYm, FZLaenge, FZDicke, FZSpLng, FZSpBr, a, FAblageZeigerLaenge);
}

void THSI::PaintDeviationBar() {
    Bitmap32& bmp = ZeigerLayer->Bitmap();
    // PaintCourseFace must already have run, or the bar would lie on a stale face.
    bmp.CopyFrom(InstrumentLayer->Bitmap());
    const TSinglePoint b = BarCentre();
    const TSinglePoint v = CourseAxis();
    const float l = FAblageZeigerLaenge;
    // The bar runs through BarCentre parallel to the arrow, l to each side, with the needle's
    // thickness.
    DrawThickLine(bmp, clGreen, b.X + l * v.X, b.Y + l * v.Y, b.X - l * v.X, b.Y - l * v.Y, FZDicke);
    FDME.Paint(bmp, FSF);
}

void THSI::SetMassstab(float pixelProNM) {
    // An unchanged scale does nothing; otherwise the reading is taken at once, so the window does
    // not show dashes or a stale value until the next move.
    if (!FDME.SetMassstab(pixelProNM)) return;
    FDME.Update(IsTuned(), FStationPosition, FPlanePosition);
    RepaintBar();
}

void THSI::RepaintBar() {
    RepaintLayer(*ZeigerLayer, [this] { PaintDeviationBar(); });
}
