// Watches an X screen for a frame of the benchmark's magenta fixture: prints
// "ready" once connected, then "<steady clock ns>" as soon as enough of the
// screen shows the frame's colour, and ends. Every program watched is timed
// by this same outside look at the screen, so none is favoured by its own
// notion of when it painted.
//   screenwatch [--save picture.png]   saves the screen when the frame shows
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Rows sampled across the screen; a row costs one round trip to the server.
constexpr int kRows = 16;
// The share of sampled pixels that must show the frame.
constexpr double kShownShare = 0.08;

// The fixture's colour under any YUV matrix and range: strong red and blue,
// little green.
bool magenta(QRgb pixel)
{
    return qRed(pixel) > 150 && qBlue(pixel) > 150 && qGreen(pixel) < 110;
}

double shownShare(QScreen* screen)
{
    const QRect area = screen->geometry();
    long hits = 0, samples = 0;
    for (int r = 0; r < kRows; ++r) {
        const int y = area.height() * (2 * r + 1) / (2 * kRows);
        const QImage row = screen->grabWindow(0, 0, y, area.width(), 1).toImage();
        for (int x = 0; x < row.width(); x += 2, ++samples)
            hits += magenta(row.pixel(x, 0));
    }
    return samples ? double(hits) / double(samples) : 0.0;
}

long long steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    const char* save = argc == 3 && std::strcmp(argv[1], "--save") == 0 ? argv[2] : nullptr;
    std::printf("ready\n");
    std::fflush(stdout);
    while (shownShare(screen) < kShownShare)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::printf("%lld\n", steadyNs());
    std::fflush(stdout);
    if (save)
        screen->grabWindow(0).save(QString::fromLocal8Bit(save));
    return 0;
}
