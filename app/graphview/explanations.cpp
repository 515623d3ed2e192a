/*
 * Supplies the HTML help text of the analysis docks. buildTexts fills a hash keyed by dock name,
 * graphExplanation looks a name up in it, and referenceLine appends a link line to a text. Lookups
 * are exact and case-sensitive, so a name that differs from its key by spelling or case gets no
 * text.
 */
#include "graphview/explanations.h"

#include <QHash>

namespace {

// The URL fills %2 twice, as the href and as the visible text. tail, empty by default, follows the
// link, and a line break ends the entry so that several calls can be chained. For lead "See: " and
// url u it gives "See: <a href="u">u</a><br>".
QString referenceLine(const char* lead, const char* url, const char* tail = "")
{
    return QStringLiteral("%1<a href=\"%2\">%2</a>%3<br>")
        .arg(QLatin1String(lead), QLatin1String(url), QLatin1String(tail));
}

// Each value is a fixed HTML string with any reference lines concatenated after the body; a
// literal < is written as &lt; because the text is read as HTML.
QHash<QString, QString> buildTexts()
{
    QHash<QString, QString> texts;
    texts.insert(QStringLiteral("Histogram"),
                 QStringLiteral("Preparation:<hr/><b>None</b><br><br>Explanation:<hr><b>Over-exposure</b> calculation: "
                                "Pixels(Level>high-threshold)/Total Pixels;<br><b>Under-exposure</b> calculation: "
                                "Pixels with Level&lt;low-threshold / Total Pixels;<br>"));
    texts.insert(
        QStringLiteral("MTF"),
        QStringLiteral("Preparation:<hr/>1, Load a picture on ISO 12233 chart;<br>2, Select a target region "
                       "with a slanted edge;<br><br>Explanation:<hr><b>Edge Profile</b> graph plots the Luma "
                       "value transition on the edge.<br><b>MTF</b> graph plots the Fourier transform "
                       "coefficients of the Edge Profile.<br>")
            + referenceLine("For MTF, please refer: ", "https://en.wikipedia.org/wiki/Optical_transfer_function"));
    texts.insert(
        QStringLiteral("Uniformity"),
        QStringLiteral("Preparation:<hr/>1, Load a picture on a uniform field target;<br>1, Run Color "
                       "Uniformity;<br><br>Explanation:<hr><b>Color Uniformity</b> measures color variation "
                       "among the image.<br>There are 2 types of references during the measurement.<br>"
                       "<b>Center</b> measures the color variation from Center of the image.<br><b>Average</b> "
                       "measures the color variation from the Average of the image."));
    texts.insert(QStringLiteral("Noise"),
                 QStringLiteral("Preparation:<hr/>1, Load a picture;<br>2, Select a region on a uniform color;<br><br>"
                                "Explanation:<hr><b>Noise</b> measures the PSNR in that region."));
    texts.insert(
        QStringLiteral("Vector Scope"),
        QStringLiteral("Preparation:<hr/><b>None.</b><br><br>Explanation:<hr><b>Vector Scope</b> graph plots "
                       "the chroma distribution with U on x-axis, V on y-axis.<br>The brighter the area is, the "
                       "more pixels on that color region.<br>")
            + referenceLine("For Vector Scope, please refer: ", "https://en.wikipedia.org/wiki/Vectorscope"));
    // This text is a single sentence, without the Preparation and Explanation sections the others
    // have.
    texts.insert(QStringLiteral("Waveform"),
                 QStringLiteral("Waveform View provides the graph on line profile on horizontal direction or vertical "
                                "direction."));
    // Three reference lines are chained here, one per topic, each ending in its own line break.
    texts.insert(
        QStringLiteral("PixelInfo"),
        QStringLiteral("Preparation:<hr/>1, Load a picture;<br>2, Select target region;<br><br>Explanation:<hr>"
                       "<b>XYZ</b>: CIE XYZ.Rec 709 with D65 white point.<br><b>CIE Lab</b>: Based on CIE XYZ.Rec "
                       "709 with D65 white point.<br><b>CIE Luv</b>: Based on CIE XYZ.Rec 709 with D65 white "
                       "point.<br><b>HSV</b>: output 0&lt;V&lt;1, 0&lt;S&lt;1, 0&lt;H&lt;360.<br><b>YUV</b>: RGB "
                       "to YUV 444 using matrices for BT.601.<br><br>")
            + referenceLine("For CIE Lab chart, please refer: ", "https://en.wikipedia.org/wiki/CIELAB_color_space")
            + referenceLine("For HSV chart, please refer: ", "https://en.wikipedia.org/wiki/HSL_and_HSV")
            + referenceLine("For Vector Scope, please refer: ", "https://en.wikipedia.org/wiki/Vectorscope"));
    // Here the tail is a full stop, so the text ends with a stop after the link and before the
    // line break.
    texts.insert(
        QStringLiteral("Macbeth"),
        QStringLiteral("Preparation:<hr/>1, Load a picture with Macbeth color checker;<br>2, Select a target "
                       "region with the color checker<br>3, Run Macbeth color checker<br><br>Explanation:<hr>"
                       "<b>Color Accuracy</b> graph is calculated using all the top 18 patches.<br><b>Contrast/"
                       "Gamma</b> graph is calculated using the bottom 6 gray patches.<br><br><b>Delta C*ab</b>: "
                       "Color distance on chroma components(a and b).<br><b>Delta E</b>: Color distance on all "
                       "components(L, a and b).<br>")
            + referenceLine("For CIE Lab, please refer: ", "https://en.wikipedia.org/wiki/CIELAB_color_space", "."));
    return texts;
}

} // namespace

// The static hash is built on the first call only, and the language runs that initialisation once
// even when callers race. value() returns an empty QString for any name that was never inserted,
// such as CCM or BayerInfo.
QString graphExplanation(const QString& dockName)
{
    static const QHash<QString, QString> texts = buildTexts();
    return texts.value(dockName);
}
