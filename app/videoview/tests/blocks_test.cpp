/*
 * Unit tests for the overlay blocks a panel draws: the VBlock factory and value setters,
 * BlockColor's decoding of numbers into colours and pen styles, how each block kind inks a white
 * canvas, and how LayerStore orders, shows, hit-tests and frees its layers. Drawing tests paint
 * one block through `drawn` onto a white RGB32 canvas at origin (0, 0) and scale 1, then sample or
 * count pixels. ProbeBlock appends its tag to a caller's list when drawn, so draw order can be
 * compared. It also counts destructions in a static counter, which a test resets before relying on
 * it.
 */
#include "videoview/arrow.h"
#include "videoview/blockcolor.h"
#include "videoview/blocklayers.h"
#include "videoview/layerstore.h"

#include <QPainter>
#include <QTest>

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// Records when it is drawn and when it dies, to check order and ownership.
struct ProbeBlock : TextLayer {
    // The log is not owned; the list must outlive every probe that may still be drawn into it.
    ProbeBlock(QString tag_, QStringList* log_)
        : tag(std::move(tag_))
        , log(log_)
    {
    }
    // One counter is shared by all probes and all tests, so a test that checks it must reset it
    // first.
    ~ProbeBlock() override { ++deaths; }
    // Inks nothing: the only trace of a draw is the tag, so the log is exactly the order in which
    // the store reached its blocks.
    void drawInfo(QPointF const&, double, QPainter&) override { log->append(tag); }
    QString tag;
    QStringList* log;
    static int deaths;
};
int ProbeBlock::deaths = 0;

QImage canvas(int w, int h)
{
    // RGB32 has no alpha, so every pixel is opaque and anything not pure white counts as ink.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Draws one block into a white canvas at origin (0, 0), scale 1.
QImage drawn(VBlock* block, int w = 16, int h = 16, QBrush brush = Qt::NoBrush, QPen pen = QPen())
{
    QImage img = canvas(w, h);
    QPainter painter(&img);
    painter.setBrush(brush);
    painter.setPen(pen);
    // The brush and pen are set before the call, so a test can tell whether the block uses the
    // painter's tools or its own.
    block->draw(QPointF(0, 0), 1.0, painter);
    return img;
}

// Red ink, pure or blended with the white canvas by antialiasing.
int countReddish(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QColor c(img.pixel(x, y));
            // Pure red (255,0,0) and antialiased blends with white such as (255,128,128) pass;
            // white and near-white like (255,240,240) fail, as does any colour with green unequal
            // to blue.
            n += c.red() == 255 && c.green() < 230 && c.green() == c.blue();
        }
    return n;
}

int countColor(const QImage& img, QRgb rgb)
{
    // Only the low 24 bits are compared, so the alpha byte of the stored pixel never matters.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xffffff) == (rgb & 0xffffff);
    return n;
}

bool isBlank(const QImage& img)
{
    // Blank means every pixel is white: a 16 x 16 canvas needs all 256.
    return countColor(img, qRgb(255, 255, 255)) == img.width() * img.height();
}

} // namespace

class BlocksTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh block reports FLT_MAX. A single number replaces only the head of the value list and
    // keeps the rest: {7, 100, 1.5} followed by 9 leaves {9, 100, 1.5}. The rectangle always
    // follows the latest call.
    void valuesKeepTheirTail()
    {
        std::unique_ptr<VBlock> b(VBlock::createVBlock(VBlock::TextBlock));
        QCOMPARE(b->getValue(), FLT_MAX);
        b->setValue(0, 0, 1, 1, 5.0f);
        QCOMPARE(b->getValue(), 5.0f);
        b->setValue(0, 0, 1, 1, QVector<float> {1, 2, 3});
        QCOMPARE(b->getValue(), 1.0f);

        std::unique_ptr<VBlock> c(VBlock::createVBlock(VBlock::ColorBlock));
        c->setValue(1, 2, 3, 4, QVector<float> {7, 100, 1.5f});
        c->setValue(5, 6, 7, 8, 9.0f);
        // The cast exposes the stored list and rectangle directly, beyond what getValue reports.
        auto* base = static_cast<BaseLayer*>(c.get());
        QCOMPARE(base->data, (QVector<float> {9, 100, 1.5f}));
        QCOMPARE(QRect(base->x, base->y, base->w, base->h), QRect(5, 6, 7, 8));
    }

    // A block at x = 10 with width 5 covers columns 10 to 14: 15 is the excluded right edge, and
    // width 0 covers nothing.
    void hitTestExcludesRightAndBottomEdges_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("px");
        QTest::addColumn<bool>("inside");
        QTest::newRow("left edge") << 5 << 10 << true;
        QTest::newRow("last column") << 5 << 14 << true;
        QTest::newRow("right edge") << 5 << 15 << false;
        QTest::newRow("left of block") << 5 << 9 << false;
        QTest::newRow("empty block") << 0 << 10 << false;
    }
    void hitTestExcludesRightAndBottomEdges()
    {
        QFETCH(int, w);
        QFETCH(int, px);
        QFETCH(bool, inside);
        std::unique_ptr<VBlock> b(VBlock::createVBlock(VBlock::RectBlock));
        b->setValue(10, 20, w, 3, 1.0f);
        QCOMPARE(b->isPtInBlock(px, 21), inside);
        // Rows 20 to 22 are covered (y = 20, h = 3), so 23 is the bottom edge and lies outside for
        // every column.
        QCOMPARE(b->isPtInBlock(px, 23), false);
    }

    void factoryMakesEachClass()
    {
        // The sample pointer is null and serves only for its type through decltype; dynamic_cast
        // then checks the class the factory made.
        auto is = [](int type, auto* sample) {
            std::unique_ptr<VBlock> b(VBlock::createVBlock(VBlock::VBlockType(type)));
            return dynamic_cast<decltype(sample)>(b.get()) != nullptr;
        };
        QVERIFY(is(0, (TextLayer*)nullptr));
        QVERIFY(is(1, (ColorLayer*)nullptr));
        QVERIFY(is(2, (FloatValLayer*)nullptr));
        QVERIFY(is(3, (LineLayer*)nullptr));
        QVERIFY(is(4, (RectLayer*)nullptr));
        QVERIFY(is(5, (CircleLayer*)nullptr));
        QVERIFY(is(6, (ArrowLayer*)nullptr));
        QVERIFY(is(7, (ImgLayer*)nullptr));
        // 9 and -3 lie outside the kinds 0 to 7 checked above and are expected to fall back to a
        // text block.
        QVERIFY(is(9, (TextLayer*)nullptr));
        QVERIFY(is(-3, (TextLayer*)nullptr));
    }

    void colourNumbersDecode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QColor>("expected");
        // The rows pin where each decoder stops reading its table of named colours and starts
        // reading 0xRRGGBB. For circles, 15 is still a table entry while 16 is rgb(0, 0, 16). A
        // fraction such as 7.9 still picks a table entry. Negative values and NaN give black, and
        // a huge value saturates to white.
        QTest::newRow("line global red") << "line" << 7.9 << QColor(Qt::red);
        QTest::newRow("line 19 transparent") << "line" << 19.5 << QColor(Qt::transparent);
        QTest::newRow("line rgb") << "line" << double(0x123456) << QColor(0x12, 0x34, 0x56);
        QTest::newRow("line negative") << "line" << -4.0 << QColor(Qt::black);
        QTest::newRow("line nan") << "line" << double(NAN) << QColor(Qt::black);
        QTest::newRow("rgb huge saturates") << "line" << 1e30 << QColor(255, 255, 255);
        QTest::newRow("circle 15 is global") << "circle" << 15.0 << QColor(Qt::darkBlue);
        QTest::newRow("circle 16 is rgb") << "circle" << 16.0 << QColor(0, 0, 16);
        QTest::newRow("rect beyond table") << "rect" << 25.0 << QColor(Qt::black);
        QTest::newRow("rect green") << "rect" << 8.0 << QColor(Qt::green);
    }
    void colourNumbersDecode()
    {
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QColor, expected);
        QColor got = kind == "line" ? BlockColor::lineColor(value)
            : kind == "circle"      ? BlockColor::circleColor(value)
                                    : BlockColor::globalColor(value);
        // Comparing rgba includes alpha, which is what tells transparent apart from black.
        QCOMPARE(got.rgba(), expected.rgba());
    }

    void penStylesOutsideTheTableAreSolid()
    {
        // 2.7 is expected to select a dash; values outside the table (-1, 40) fall back to solid,
        // and NaN gives no pen at all.
        QCOMPARE(BlockColor::penStyle(2.7), Qt::DashLine);
        QCOMPARE(BlockColor::penStyle(-1), Qt::SolidLine);
        QCOMPARE(BlockColor::penStyle(40), Qt::SolidLine);
        QCOMPARE(BlockColor::penStyle(NAN), Qt::NoPen);
    }

    void circleIsHalfTheBlockAndCentred()
    {
        std::unique_ptr<VBlock> b(VBlock::createVBlock(VBlock::CircleBlock));
        // In an 8 x 8 block at the origin, every non-white pixel must fall in columns and rows 2
        // to 5: a disc of diameter 4 centred at (4, 4), with black ink at the centre.
        b->setValue(0, 0, 8, 8, QVector<float> {2, 0, 1});
        // Without an outline only the disc itself is inked.
        QImage img = drawn(b.get(), 16, 16, Qt::NoBrush, Qt::NoPen);
        QCOMPARE(img.pixel(4, 4) & 0xffffff, 0u);
        QCOMPARE(QColor(img.pixel(1, 1)), QColor(Qt::white));
        QCOMPARE(QColor(img.pixel(7, 4)), QColor(Qt::white));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (QColor(img.pixel(x, y)) != QColor(Qt::white))
                    QVERIFY2(x >= 2 && x < 6 && y >= 2 && y < 6, qPrintable(QString("%1,%2").arg(x).arg(y)));
    }

    void colourFillIsTranslucent()
    {
        std::unique_ptr<VBlock> b(VBlock::createVBlock(VBlock::ColorBlock));
        // With 128 as the second value, red over white is expected near (255,127,127), about half
        // covered; the check allows plus or minus 2 for rounding.
        b->setValue(2, 2, 4, 4, QVector<float> {float(0xff0000), 128, 1});
        QImage img = drawn(b.get());
        QColor inside(img.pixel(3, 3));
        QCOMPARE(inside.red(), 255);
        QVERIFY(qAbs(inside.green() - 127) <= 2);
        // (7, 7) lies outside the block's 2 to 5 span and must stay untouched.
        QCOMPARE(QColor(img.pixel(7, 7)), QColor(Qt::white));
    }

    void rectangleIsOutlineOnly()
    {
        std::unique_ptr<VBlock> b(VBlock::createVBlock(VBlock::RectBlock));
        b->setValue(2, 2, 8, 8, 7.0f);
        // The painter carries a blue brush, yet no blue pixel may appear and the centre (6, 6)
        // stays white: the block draws its red outline without filling.
        QImage img = drawn(b.get(), 16, 16, QBrush(Qt::blue));
        QVERIFY(countReddish(img) >= 16);
        QCOMPARE(countColor(img, qRgb(0, 0, 255)), 0);
        QCOMPARE(QColor(img.pixel(6, 6)), QColor(Qt::white));
    }

    void shortArrowIsDotAndLineWithoutHead()
    {
        QImage longArrow = canvas(40, 40);
        QImage shortArrow = canvas(40, 40);
        QColor color(Qt::blue);
        {
            QPainter p(&longArrow);
            // Both arrows share every argument except their end points: the long one spans 30
            // pixels, the short one 3.
            arrowTo(QPointF(5, 20), QPointF(35, 20), 4, 0.9f, p, color);
        }
        {
            QPainter p(&shortArrow);
            arrowTo(QPointF(20, 20), QPointF(23, 20), 4, 0.9f, p, color);
        }
        auto inked = [](const QImage& img, int x, int y) { return QColor(img.pixel(x, y)) != QColor(Qt::white); };
        // The long arrow's wings spread off the shaft just before the tip.
        QVERIFY(inked(longArrow, 33, 18) || inked(longArrow, 32, 18));
        QVERIFY(inked(longArrow, 33, 22) || inked(longArrow, 32, 22));
        // The short arrow must put ink near its start, and all of its ink must stay within columns
        // 18 to 25 and rows 19 to 21, so no wings appear.
        QVERIFY(inked(shortArrow, 21, 20));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (inked(shortArrow, x, y))
                    QVERIFY(qAbs(y - 20) <= 1 && x >= 18 && x <= 25);
    }

    void blocksWithTooFewValuesDrawNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("count");
        // Each row gives a kind fewer values than it draws with: none for most, two for colour and
        // circle; the image block is never given a picture.
        QTest::newRow("text") << int(VBlock::TextBlock) << 0;
        QTest::newRow("color") << int(VBlock::ColorBlock) << 2;
        QTest::newRow("float") << int(VBlock::FloatValBlock) << 0;
        QTest::newRow("line") << int(VBlock::LineBlock) << 0;
        QTest::newRow("rect") << int(VBlock::RectBlock) << 0;
        QTest::newRow("circle") << int(VBlock::CircleBlock) << 2;
        QTest::newRow("arrow") << int(VBlock::ArrowBlock) << 0;
        QTest::newRow("image never set") << int(VBlock::ImgBlock) << 0;
    }
    void blocksWithTooFewValuesDrawNothing()
    {
        QFETCH(int, type);
        QFETCH(int, count);
        std::unique_ptr<VBlock> b(VBlock::createVBlock(VBlock::VBlockType(type)));
        // QVector(count, 2.0f) holds count copies of 2, so a zero count passes an empty list.
        b->setValue(1, 1, 12, 12, QVector<float>(count, 2.0f));
        QVERIFY(isBlank(drawn(b.get())));
    }

    void numbersAndLinesDraw()
    {
        std::unique_ptr<VBlock> text(VBlock::createVBlock(VBlock::TextBlock));
        // The value 42.9 only needs to leave some ink inside the 32 x 18 canvas.
        text->setValue(0, 0, 30, 16, 42.9f);
        QVERIFY(!isBlank(drawn(text.get(), 32, 18)));
        std::unique_ptr<VBlock> line(VBlock::createVBlock(VBlock::LineBlock));
        // Height 0 at y = 8 gives a horizontal line across the whole 16-pixel width, expected in
        // red for colour value 7.
        line->setValue(0, 8, 16, 0, QVector<float> {7, 99});
        QImage img = drawn(line.get());
        QVERIFY(countReddish(img) >= 10);
    }

    void imageBlockScalesOnceAndKeepsItOnNull()
    {
        ImgLayer block;
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        // A 40 x 20 picture set into a 10 x 10 box is scaled once to 10 x 5, keeping its aspect
        // ratio.
        block.setImg(3, 4, 10, 10, red);
        QCOMPARE(block.img.size(), QSize(10, 5));
        QCOMPARE(QPoint(block.x, block.y), QPoint(3, 4));
        // w and h stay 0, so the shown size lives only in the stored image.
        QCOMPARE(QSize(block.w, block.h), QSize(0, 0));
        QImage none;
        // Setting a null picture keeps the last scaled one, which still draws at (3, 4) with
        // nothing to its left.
        block.setImg(3, 4, 10, 10, none);
        QCOMPARE(block.img.size(), QSize(10, 5));
        QImage img = drawn(&block);
        QCOMPARE(QColor(img.pixel(3, 4)), QColor(Qt::red));
        QCOMPARE(QColor(img.pixel(2, 4)), QColor(Qt::white));
    }

    void layersDrawInNameThenListOrder()
    {
        QStringList log;
        LayerStore store;
        store.addLayer("Waveform", {new ProbeBlock("w", &log)});
        store.addLayer("Points", {new ProbeBlock("p1", &log), new ProbeBlock("p2", &log)});
        store.addLayer("Patches", {new ProbeBlock("a", &log)});
        store.addLayer("CtbStruct", {new ProbeBlock("s", &log)});
        store.addLayer("Hidden", {new ProbeBlock("h", &log)});
        for (const char* name : {"Waveform", "Points", "Patches", "CtbStruct"})
            QVERIFY(store.showLayer(name, true));

        QImage img = canvas(4, 4);
        QPainter painter(&img);
        // Layers are expected to draw in name order (CtbStruct, Patches, Points, Waveform) and
        // each layer's blocks in list order. Hidden is never shown and never drawn. With false as
        // the last argument, the struct layer is left out.
        store.draw(QPointF(), 1.0, painter, true);
        QCOMPARE(log, QStringList({"s", "a", "p1", "p2", "w"}));
        log.clear();
        store.draw(QPointF(), 1.0, painter, false);
        QCOMPARE(log, QStringList({"a", "p1", "p2", "w"}));
    }

    void showLayerNeedsALayerWithBlocks()
    {
        LayerStore store;
        // Showing an unknown name fails and creates no entry.
        QVERIFY(!store.showLayer("nothing", true));
        QVERIFY(store.layers().isEmpty());
        store.addLayer("empty", {});
        QVERIFY(!store.showLayer("empty", true));
        QVERIFY(!store.layers()["empty"].visible);

        // Adding under a shown name replaces the layer and leaves it hidden until it is shown
        // again.
        store.addLayer("Points", {VBlock::createVBlock(VBlock::RectBlock)});
        QVERIFY(store.showLayer("Points", true));
        store.addLayer("Points", {VBlock::createVBlock(VBlock::RectBlock)});
        QVERIFY(!store.layers()["Points"].visible);
    }

    // While hidden, the struct layer answers 0. Once shown, (5, 5) lies in both blocks and yields
    // 10, the small block's side. (20, 20) lies only in the wide one and yields 30, and a point
    // outside both yields 0.
    void structLayerAnswersHits()
    {
        LayerStore store;
        VBlock* small = VBlock::createVBlock(VBlock::RectBlock);
        small->setValue(0, 0, 10, 10, 1.0f);
        VBlock* wide = VBlock::createVBlock(VBlock::RectBlock);
        wide->setValue(0, 0, 30, 30, 1.0f);
        store.addLayer(LayerStore::kStructLayer, {small, wide});
        QCOMPARE(store.findPtInStruct(5, 5), 0);
        store.showLayer(LayerStore::kStructLayer, true);
        QCOMPARE(store.findPtInStruct(5, 5), 10);
        QCOMPARE(store.findPtInStruct(20, 20), 30);
        QCOMPARE(store.findPtInStruct(40, 5), 0);
    }

    void sharedBlocksAreFreedByTheirLastHolder()
    {
        ProbeBlock::deaths = 0;
        QStringList log;
        QList<VBlock*> shared {new ProbeBlock("a", &log), new ProbeBlock("b", &log)};
        {
            // The stores live in an inner scope so that their destructors run at the closing
            // brace, before the count of 3 is checked.
            LayerStore panels[4];
            for (LayerStore& p : panels)
                p.addLayer("Points", shared);
            // Replacing panel 0's copy frees nothing, because three other stores still hold a and
            // b.
            panels[0].addLayer("Points", {new ProbeBlock("c", &log)});
            QCOMPARE(ProbeBlock::deaths, 0);
            panels[1].clear();
            // Re-adding the same blocks under the same name must not free them.
            panels[2].addLayer("Points", shared);
            QCOMPARE(ProbeBlock::deaths, 0);
            panels[2].clear();
            QCOMPARE(ProbeBlock::deaths, 0);
            // The last holder still draws the shared blocks after every other store has let them
            // go.
            panels[3].showLayer("Points", true);
            QImage img = canvas(2, 2);
            QPainter painter(&img);
            panels[3].draw(QPointF(), 1.0, painter, true);
            QCOMPARE(log, QStringList({"a", "b"}));
        }
        // a, b and c each die exactly once, although four stores held a and b.
        QCOMPARE(ProbeBlock::deaths, 3);

        // Blocks never handed to a store are freed at once.
        LayerStore::releaseBlocks({new ProbeBlock("d", &log)});
        QCOMPARE(ProbeBlock::deaths, 4);
    }
};

QTEST_MAIN(BlocksTest)
#include "blocks_test.moc"
