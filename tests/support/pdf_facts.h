#pragma once

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <string>
#include <vector>

namespace varnok {

// What a figure's PDF, as Qt's writer makes it, says about its page and
// text: the MediaBox in millimetres, the size of every font set in its
// content (the Tf operators, scaled by the page's first transform) in
// points, and its Title and Creator.
struct PdfFacts {
    double WidthMillimetres = 0;
    double HeightMillimetres = 0;
    std::vector<double> FontPoints;
    QString Title;
    QString Creator;
};

namespace pdf_detail {

inline constexpr double kMillimetresPerPoint = 25.4 / 72;

// A string of the info dictionary: "(", a UTF-16BE text after its byte
// order mark, ")"; the titles read here hold no byte the writer escapes.
inline QString InfoText(const std::string& pdf, const std::string& key)
{
    const std::string opening = "/" + key + " (\xfe\xff";
    const std::size_t start = pdf.find(opening);
    if (start == std::string::npos) {
        return {};
    }
    QString text;
    for (std::size_t at = start + opening.size(); at + 1 < pdf.size() && pdf[at] != ')'; at += 2) {
        text.append(QChar(static_cast<char16_t>((static_cast<unsigned char>(pdf[at]) << 8) | static_cast<unsigned char>(pdf[at + 1]))));
    }
    return text;
}

// Every stream of the file that its dictionary says is compressed, inflated.
inline std::string InflatedStreams(const std::string& pdf)
{
    std::string plain;
    std::size_t at = 0;
    while ((at = pdf.find("stream\n", at)) != std::string::npos) {
        const std::size_t begin = at + 7;
        const std::size_t end = pdf.find("endstream", begin);
        if (end == std::string::npos) {
            break;
        }
        const std::size_t object = pdf.rfind(" obj", at);
        if (object == std::string::npos || pdf.substr(object, at - object).find("/FlateDecode") == std::string::npos) {
            at = end + 9;
            continue;
        }
        // qUncompress wants the size as a 4-byte prefix; it grows past a low guess.
        const quint32 guess = static_cast<quint32>((end - begin) * 8);
        QByteArray packed;
        packed.append(static_cast<char>(guess >> 24)).append(static_cast<char>(guess >> 16)).append(static_cast<char>(guess >> 8)).append(static_cast<char>(guess));
        packed.append(pdf.data() + begin, static_cast<qsizetype>(end - begin));
        plain += qUncompress(packed).toStdString();
        plain += '\n';
        at = end + 9;
    }
    return plain;
}

} // namespace pdf_detail

inline PdfFacts ReadPdfFacts(const std::string& pdf)
{
    PdfFacts facts;
    const std::size_t box = pdf.find("/MediaBox [");
    if (box != std::string::npos) {
        char* end = nullptr;
        const char* numbers = pdf.c_str() + box + 11;
        std::strtod(numbers, &end);
        std::strtod(end, &end);
        facts.WidthMillimetres = std::strtod(end, &end) * pdf_detail::kMillimetresPerPoint;
        facts.HeightMillimetres = std::strtod(end, &end) * pdf_detail::kMillimetresPerPoint;
    }
    facts.Title = pdf_detail::InfoText(pdf, "Title");
    facts.Creator = pdf_detail::InfoText(pdf, "Creator");

    const std::string content = pdf_detail::InflatedStreams(pdf);
    // The page's transform from the writer's device pixels to points comes first.
    double scale = 1;
    const std::size_t transform = content.find(" cm\n");
    if (transform != std::string::npos) {
        const std::size_t line = content.rfind('\n', transform);
        scale = std::strtod(content.c_str() + (line == std::string::npos ? 0 : line + 1), nullptr);
    }
    for (std::size_t at = content.find(" Tf"); at != std::string::npos; at = content.find(" Tf", at + 3)) {
        const std::size_t size = content.rfind(' ', at - 1);
        if (size != std::string::npos) {
            facts.FontPoints.push_back(std::strtod(content.c_str() + size + 1, nullptr) * scale);
        }
    }
    return facts;
}

} // namespace varnok
