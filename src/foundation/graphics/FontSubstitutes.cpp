#include "foundation/graphics/FontSubstitutes.h"

#include <algorithm>

#include "foundation/graphics/FontNames.h"

const char* const BuiltInFontSubstitutePairs[] = {
    "Arial,Helvetica", "Arial Narrow,Helvetica-Narrow", "Avant Garde,Century Gothic",
    "AvantGarde,Avant Garde", "Book Antiqua,Palatino", "Bookman,Bookman Old Style",
    "Bookman Old Style,Bookman", "Century Gothic,AvantGarde", "Century Schoolbook,NewCenturySchlbk",
    "CG Times,CG Times (W1)", "CG Times (W1),Times New Roman", "CGTimes_Scale,CG Times",
    "Chicago,Arial", "Courier 10cpi,Roman 10cpi", "Courier 12cpi,Roman 12cpi",
    "Courier 5cpi,Roman 5cpi", "Courier 6cpi,Roman 6cpi", "Courier New,Courier",
    "Courier PS,Roman PS", "Courier,Courier New", "CourierPC,MS LineDraw",
    "Elite,Roman 12cpi", "EliteD,Roman 6cpi", "Garamond MT,Garamond",
    "Geneva,Arial", "Gothic,Century Gothic", "Helv,Helvetica",
    "Helvetica,Arial", "Helvetica Narrow,Arial Narrow", "Helvetica-Narrow,Helvetica Narrow",
    "HGGothicE-PRO,HGPGothicE", "Kafisma,Arial", "Letter Gothic,Courier New",
    "Linedraw,Courier New", "London,Old English Text MT", "Los Angeles,Onyx",
    "Meiryo,MS Gothic", "Monaco,Courier New", "Monotype Corsiva,ZapfChancery",
    "Monotype Sorts,ZapfDingbats", "MS LineDraw,Courier New", "MT Symbol,Symbol",
    "New Century Schlbk,Century Schoolbook", "New York,Times New Roman", "NewCenturySchlbk,New Century Schlbk",
    "NLQ,Roman 10cpi", "NLQDblHigh,NLQII 10cpi", "Palatino,Book Antiqua",
    "Pica,Roman 10cpi", "PicaD,Roman 5cpi", "PS,Roman PS",
    "PSD,Roman PX", "PSNLQ,Courier PS", "Roman 10cpi,Courier 10cpi",
    "Roman 12cpi,Courier 12cpi", "Roman 5cpi,Courier 5cpi", "Roman 6cpi,Courier 6cpi",
    "Roman PS,Courier PS", "StarSymbol,OpenSymbol", "Times,Times Roman",
    "Times New Roman,Times", "Times Roman,Times New Roman", "TimesNewRoman,Times New Roman",
    "Tms Rmn,Times Roman", "Univers,Univers (W1)", "Univers (W1),Arial",
    "Univers_Scale,Univers", "Zapf Chancery,Monotype Corsiva", "Zapf Dingbats,Monotype Sorts",
    "ZapfChancery,Zapf Chancery", "ZapfDingbats,Zapf Dingbats",
};
const int BuiltInFontSubstituteCount = int(sizeof BuiltInFontSubstitutePairs / sizeof BuiltInFontSubstitutePairs[0]);
static_assert(sizeof BuiltInFontSubstitutePairs / sizeof BuiltInFontSubstitutePairs[0] == 71);

void FillFontSubstitutes(TFontSubstitutes& list) {
    list.Names.clear();
    list.Substitutes.clear();
    for (int i = 0; i < BuiltInFontSubstituteCount; ++i) {
        const std::string pair = BuiltInFontSubstitutePairs[i];
        const size_t comma = pair.find(',');
        list.Names.emplace_back(pair.substr(0, comma), i);
        list.Substitutes.push_back(comma == std::string::npos ? std::string() : pair.substr(comma + 1));
    }
    std::stable_sort(list.Names.begin(), list.Names.end(),
                     [](const auto& a, const auto& b) { return CompareFaceNames(a.first, b.first) < 0; });
}

std::string LookUpFontSubstitute(const TFontSubstitutes& list, std::string_view face) {
    auto it = std::lower_bound(list.Names.begin(), list.Names.end(), face,
                               [](const auto& e, std::string_view f) { return CompareFaceNames(e.first, f) < 0; });
    if (it == list.Names.end() || CompareFaceNames(it->first, face) != 0) return {};
    if (it->second < 0 || size_t(it->second) >= list.Substitutes.size()) return {};
    return list.Substitutes[size_t(it->second)];
}

const TFontSubstitutes& ActiveFontSubstitutes() {
    if (FontSubstitutes && !FontSubstitutes->Names.empty()) return *FontSubstitutes;
    static const TFontSubstitutes builtIn = [] {
        TFontSubstitutes l;
        FillFontSubstitutes(l);
        return l;
    }();
    return builtIn;
}
