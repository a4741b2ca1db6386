// Draws the application logo (Oriskel-logo.png, 256 x 256) with QPainter; pelumbra.svg is the
// same drawing as a vector icon. Not part of the build: run it by hand after changing the art.
//   g++ -std=c++20 -fPIC drawlogo.cpp $(pkg-config --cflags --libs Qt6Gui) -o drawlogo
//   QT_QPA_PLATFORM=offscreen ./drawlogo Oriskel-logo.png
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The tile: aqua at the top left to sky at the bottom right.
    QLinearGradient tile(QPointF(16, 16), QPointF(240, 240));
    tile.setColorAt(0, QColor(74, 214, 194));
    tile.setColorAt(1, QColor(99, 173, 255));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(16, 16, 224, 224), 52, 52);
    p.fillPath(shape, tile);

    // A downward arrow onto a base line cut into three segments, drawn in ink.
    QPen pen(QColor(11, 16, 24), 22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawLine(QPointF(128, 60), QPointF(128, 148));
    p.drawPolyline(QList<QPointF>{{88, 110}, {128, 150}, {168, 110}});
    pen.setWidthF(18);
    p.setPen(pen);
    p.drawLine(QPointF(68, 192), QPointF(88, 192));
    p.drawLine(QPointF(118, 192), QPointF(138, 192));
    p.drawLine(QPointF(168, 192), QPointF(188, 192));
    p.end();
    return image.save(QString::fromLocal8Bit(argc > 1 ? argv[1] : "Oriskel-logo.png")) ? 0 : 1;
}
