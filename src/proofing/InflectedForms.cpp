/*
 * Builds candidate stems and related forms of a word and decides from them whether two words
 * belong together. AreFormsOfSameWord screens a pair by case pattern, gathers a form list for each
 * side through CollectRelatedForms and answers yes when the lists share an entry.
 * CollectRelatedForms asks the inflection groups of the language data and falls back on
 * GenerateInflectedForms, which filters what RawForms makes by rule. Rule-made forms are not
 * looked up in a dictionary, so many are not real words and serve only for comparison. Cached
 * answers and loaded language data live in function-local static maps shared between calls.
 */
#include "proofing/InflectedForms.h"

#include "foundation/text/OverusedWordsData.h"
#include "proofing/SpellcheckManager.h"
#include "proofing/Spellchecker.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {

// Lower case, because RawForms compares them with lower-cased text. Several may match one word:
// "interlock" loses "in" and "inter" in turn and yields both "terlock" and "lock".
const char* const kEnglishPrefixes[] = {
    "anti", "counter", "de", "dis", "dys", "extra", "fore", "hyper", "im", "in", "inter", "ir",
    "mega", "micro", "mid", "mini", "mis", "mono", "multi", "non", "out", "over", "post", "pre",
    "pro", "re", "semi", "sub", "super", "tele", "trans", "ultra", "un", "under",
};

// Sorted by their last letter, as the stripping looks them up by it.
const char* const kEnglishSuffixes[] = {
    "'", "ic", "istic", "'d", "ed", "anced", "enced", "ified", "ioned", "ered", "ised", "icised", "alised",
    "tionised", "erised", "atised", "itised", "ated", "icated", "erated", "ested", "ized", "icized", "alized",
    "tionized", "erized", "atized", "itized", "hood", "ee", "ance", "ence", "icide", "age", "like", "able",
    "ionable", "isable", "erisable", "izable", "erizable", "ible", "aire", "ure", "ture", "ature", "ise",
    "alise", "tionise", "erise", "atise", "itise", "ate", "icate", "erate", "ite", "ive", "ative", "ize",
    "alize", "tionize", "erize", "atize", "itize", "ing", "ancing", "encing", "ioning", "ering", "ising",
    "alising", "tionising", "erising", "atising", "itising", "ating", "icating", "erating", "esting", "ifying",
    "izing", "alizing", "tionizing", "erizing", "atizing", "itizing", "ish", "al", "ical", "istical", "ial",
    "atorial", "ential", "inal", "ional", "ational", "ational", "itional", "ental", "mental", "estal", "ual",
    "estual", "ival", "atival", "full", "ifull", "ful", "ism", "alism", "entialism", "inalism", "ationalism",
    "ionism", "tionism", "ationism", "atism", "ivism", "ativism", "ian", "ician", "arian", "itarian", "ion",
    "tion", "ation", "cation", "ification", "isation", "icisation", "alisation", "erisation", "atisation",
    "itisation", "ization", "alization", "atization", "itization", "ition", "erisazion", "ship", "anceship",
    "atorship", "antship", "er", "eer", "ancer", "ier", "ifier", "iser", "atiser", "izer", "atizer", "or",
    "ator", "icator", "s", "'s", "ics", "istics", "ereds", "hoods", "es", "ances", "ences", "icides", "ees",
    "ages", "cies", "acies", "eracies", "ancies", "encies", "ifies", "aries", "onaries", "ionaries", "eries",
    "ories", "atories", "ties", "ities", "icities", "alities", "entialities", "inalities", "abilities",
    "isabilities", "izabilities", "ibilities", "arities", "ivities", "alties", "ables", "isables", "izables",
    "ibles", "aires", "ures", "tures", "atures", "ises", "ises", "alises", "tionises", "erises", "atises",
    "itises", "enses", "nesses", "ednesses", "ienesses", "ablenesses", "iblenesses", "atenesses", "ivenesses",
    "ativenesses", "ingnesses", "alnesses", "ousnesses", "ates", "icates", "erates", "ites", "entes", "ives",
    "atives", "izes", "alizes", "tionizes", "erizes", "atizes", "itizes", "ings", "ancings", "erings",
    "isings", "alisings", "atings", "ifyings", "izings", "alizings", "als", "icals", "ials", "atorials",
    "entials", "inals", "ionals", "ationals", "ationals", "itionals", "mentals", "uals", "estuals", "ivals",
    "ativals", "fulls", "ifulls", "fuls", "isms", "alisms", "inalisms", "ationalisms", "ionisms", "tionisms",
    "ationisms", "atisms", "ivisms", "ians", "icians", "arians", "itarians", "ions", "tions", "ations",
    "cations", "ifications", "isations", "icisations", "alisations", "erisations", "atisations", "itisations",
    "izations", "alizations", "erizations", "atizations", "itizations", "itions", "ships", "anceships",
    "atorships", "antships", "ers", "ancers", "eers", "iers", "ifiers", "isers", "atisers", "izers", "atizers",
    "ors", "ators", "icators", "less", "ateless", "iveless", "ionless", "tionless", "ness", "edness", "ieness",
    "ableness", "ibleness", "ateness", "iveness", "ativeness", "ingness", "ishness", "iness", "liness",
    "ariness", "itariness", "alness", "entialness", "fullness", "fulness", "tionness", "lessness", "ousness",
    "uousness", "ants", "ents", "ients", "ments", "isements", "izements", "ests", "iests", "ists", "alists",
    "entialists", "ationalists", "ionists", "tionists", "ationists", "erists", "atists", "us", "ous", "ious",
    "itious", "uous", "ivous", "ant", "ent", "ient", "ment", "isement", "izement", "est", "iest", "ist",
    "alist", "entialist", "ationalist", "ionist", "tionist", "ationist", "erist", "atist", "cy", "acy",
    "eracy", "ancy", "ency", "ify", "ly", "ably", "isably", "izably", "ibly", "edly", "atedly", "ately",
    "ively", "atively", "ingly", "atingly", "ishly", "ily", "arily", "orily", "ally", "ically", "istically",
    "ially", "atorially", "entially", "ionally", "ationally", "ationally", "entally", "estally", "ually",
    "estually", "fully", "ifully", "arly", "lessly", "ionlessly", "ousnessly", "ously", "iously", "uously",
    "antly", "ently", "ary", "onary", "ionary", "tionary", "itary", "ery", "ory", "atory", "icatory", "ty",
    "ity", "icity", "ality", "entiality", "inality", "ability", "isability", "izability", "ibility", "arity",
    "ivity", "alty",
};

// Each pair that matches is applied. With the length test in ReplaceEndings, "firemen" (7 letters,
// 3 + 2 < 7) gives "fireman", but "women" (5 letters) is left alone.
const std::pair<const char*, const char*> kEndingReplacements[] = {
    {"phobiacs", "phobe"}, {"phobiac", "phobe"}, {"phobia", "phobe"}, {"men", "man"}};

// strchr also finds the terminating zero, hence the extra test of c. "y" counts as a vowel here
// and is absent from the consonants; upper-case and accented letters belong to neither set.
bool IsVowel(char c) { return std::strchr("aeiouy", c) && c; }
bool IsConsonant(char c) { return std::strchr("bcdfghjklmnpqrstvwxz", c) && c; }

bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Drops empty strings and duplicates while keeping the order of first insertion. The search is
// linear, which suits the short lists of one word.
void Push(std::vector<std::string>& list, std::string s) {
    if (!s.empty() && std::find(list.begin(), list.end(), s) == list.end()) list.push_back(std::move(s));
}

// The ending replacements of English, applied when the ending plus 2 is
// shorter than the word.
void ReplaceEndings(const std::string& w, std::vector<std::string>& out) {
    for (const auto& [from, to] : kEndingReplacements) {
        size_t n = std::strlen(from);
        if (n + 2 < w.size() && EndsWith(w, from)) Push(out, w.substr(0, w.size() - n) + to);
    }
}

std::map<int32_t, std::map<std::string, bool>>& PairCaches() {
    static std::map<int32_t, std::map<std::string, bool>> caches;
    return caches;
}

// Data passed in wins; otherwise the data of the primary language is loaded on first use and kept.
// The static map owns it, so callers must not delete the pointer. A load that yields null leaves
// the slot empty and is tried again on the next call.
const TOverusedWords_LangData* DataFor(int32_t lcid, const TOverusedWords_LangData* given) {
    if (given) return given;
    static std::map<int32_t, std::unique_ptr<TOverusedWords_LangData>> loaded;
    auto& slot = loaded[PrimaryLanguage(lcid)];
    if (!slot) slot = NewOverusedWordsLangData(static_cast<uint32_t>(PrimaryLanguage(lcid)));
    return slot.get();
}

// Every form the generator makes, before the short and excluded ones go.
std::vector<std::string> RawForms(const std::string& word, int32_t lcid, bool grouping) {
    const TWordOrder order(lcid);
    const std::string w = order.LowerText(word);
    const int32_t primary = PrimaryLanguage(lcid);
    std::vector<std::string> out;
    Push(out, w);
    // Only English (9) and French (12) have rules; for other languages the lower-cased word is the
    // sole form.
    if (primary != 9 && primary != 12) return out;
    const bool english = primary == 9;
    std::vector<std::string> working;
    Push(working, w);
    // A long word in "e" is also stripped without it: "believe" adds "believ", the same stem that
    // "believing" leaves after losing "ing".
    if (english && w.size() > 6 && w.back() == 'e') Push(working, w.substr(0, w.size() - 1));
    if (english && !grouping && !w.empty()) {
        for (const char* p : kEnglishPrefixes) {
            size_t n = std::strlen(p);
            // At least four characters must remain after the prefix: "unlock" (2 + 3 < 6) gives
            // "lock", while "undo" is not touched.
            if (p[0] != w[0] || n + 3 >= w.size() || w.compare(0, n, p) != 0) continue;
            std::string rest = w.substr(n);
            Push(working, rest);
            if (rest.size() > 6 && rest.back() == 'e') Push(working, rest.substr(0, rest.size() - 1));
            // These results go straight to the output, not to the working list, so no suffix is
            // taken off them.
            ReplaceEndings(rest, out);
        }
    }
    // The count is frozen here, so only the word and its prefix-stripped variants lose suffixes.
    // Stems pushed inside the loop are not stripped again, which bounds the work.
    const size_t entries = working.size();
    for (size_t k = 0; k < entries; ++k) {
        // A copy, not a reference: the pushes below can reallocate the working list.
        const std::string entry = working[k];
        if (entry.empty()) continue;
        if (english) {
            for (const char* sfx : kEnglishSuffixes) {
                size_t n = std::strlen(sfx);
                // The last letter is compared first as a cheap filter. The stem must keep at least
                // three characters, so "making" gives "mak" but "king" is not cut.
                if (sfx[n - 1] != entry.back() || n + 2 >= entry.size() || !EndsWith(entry, sfx)) continue;
                std::string stem = entry.substr(0, entry.size() - n);
                Push(working, stem);
                // Spelling is repaired only for suffixes that begin with a vowel, since those are
                // the ones that double, drop or change the letter before them.
                if (!IsVowel(sfx[0]) || stem.empty()) continue;
                char last = stem.back();
                // Undoes doubling and the added "k": "running" leaves "runn" and then "run",
                // "panicking" leaves "panick" and then "panic".
                if ((stem.size() >= 2 && stem[stem.size() - 2] == last && IsConsonant(last)) || EndsWith(stem, "ck"))
                    Push(working, stem.substr(0, stem.size() - 1));
                // "happier" without "er" is "happi", which becomes "happy".
                if (last == 'i') Push(working, stem.substr(0, stem.size() - 1) + "y");
                // Restores a dropped final letter: "mak" from "making" yields "make", and also
                // "maky", which is harmless unless the other word produces it too.
                if (IsConsonant(last)) {
                    Push(working, stem + "e");
                    Push(working, stem + "y");
                }
                // "agreed" leaves "agre", which needs its second "e" back to give "agree".
                if (std::strcmp(sfx, "ed") == 0 && last == 'e') Push(working, stem + "e");
                // "wolves" leaves "wolv" and gives "wolf"; "knives" leaves "kniv" and gives
                // "knife". Both endings are pushed, as the rule cannot tell which one applies.
                if (std::strcmp(sfx, "es") == 0 && last == 'v') {
                    Push(working, stem.substr(0, stem.size() - 1) + "f");
                    Push(working, stem.substr(0, stem.size() - 1) + "fe");
                }
                if (std::strncmp(sfx, "tion", 4) == 0 && last == 'i') Push(working, stem + "sh");
            }
            const size_t L = entry.size();
            // Counts from the end, 0 being the last letter, and is false when the entry is too
            // short.
            auto consonantAt = [&](size_t fromEnd) { return L > fromEnd && IsConsonant(entry[L - 1 - fromEnd]); };
            // Covers "simply" to "simple".
            if (L > 4 && entry.back() == 'y' && consonantAt(1)) Push(working, entry.substr(0, L - 1) + "e");
            if (L > 5 && EndsWith(entry, "ie") && consonantAt(2)) {
                Push(working, entry.substr(0, L - 2) + "e");
                Push(working, entry.substr(0, L - 2) + "y");
            }
            // "parties" has a consonant before "ies" and gives "parte" and "party".
            if (L > 6 && EndsWith(entry, "ies") && consonantAt(3)) {
                Push(working, entry.substr(0, L - 3) + "e");
                Push(working, entry.substr(0, L - 3) + "y");
            }
            // "chemistry" becomes "chemist"; the "tries" rule further down does the same for
            // "chemistries".
            if (L > 6 && EndsWith(entry, "try")) Push(working, entry.substr(0, L - 2));
            if (entry.find("ph") != std::string::npos) {
                std::string f = entry;
                // The search resumes one past the new "f", so each "ph" is replaced once:
                // "photograph" gives "fotograf".
                for (size_t at = f.find("ph"); at != std::string::npos; at = f.find("ph", at + 1)) f.replace(at, 2, "f");
                Push(working, f);
            }
            if (L > 8 && EndsWith(entry, "tries")) Push(working, entry.substr(0, L - 4));
        } else if (entry.back() == 's' && entry.size() > 3) {
            // French has this single rule: "maisons" gives "maison".
            Push(working, entry.substr(0, entry.size() - 1));
        }
    }
    for (auto& s : working) Push(out, s);
    if (english) ReplaceEndings(w, out);
    return out;
}

} // namespace

void GenerateInflectedForms(const std::string& word, int32_t lcid, int32_t tag, TTaggedForms& list,
                            const TOverusedWords_LangData* data, bool grouping) {
    const TOverusedWords_LangData* d = data;
    for (auto& f : RawForms(word, lcid, grouping)) {
        if (f.size() < 4) continue;
        // The binary search needs UnwantedWords sorted by plain byte order. Without data nothing
        // is excluded.
        if (d && std::binary_search(d->UnwantedWords.begin(), d->UnwantedWords.end(), f)) continue;
        list.emplace_back(std::move(f), tag);
    }
}

void CollectRelatedForms(const std::string& word, std::vector<std::string>& list, int32_t lcid,
                         const TOverusedWords_LangData* given) {
    const TOverusedWords_LangData* d = DataFor(lcid, given);
    // Seeded with what the caller already has, so forms present in the list are not appended
    // twice.
    std::set<std::string> seen(list.begin(), list.end());
    auto add = [&](const std::string& f) {
        if (f != word && seen.insert(f).second) list.push_back(f);
    };
    if (d) {
        // Forms of the first groups lead on to their own groups, within bounds.
        std::vector<std::string> queue = {word};
        // Breadth-first walk through the user groups; at most 256 words are expanded, however far
        // the groups chain together.
        for (size_t q = 0; q < queue.size() && q < 256; ++q) {
            TTaggedForms found;
            ExpandInflectedForms(*d, queue[q], 0, found, d->UserInflectionIndex, d->UserInflectionGroups);
            for (auto& [f, t] : found) {
                // This test must come before add, which puts the form into the seen set; the other
                // way round nothing would ever be queued.
                if (f != word && !seen.count(f)) queue.push_back(f);
                add(f);
            }
        }
        TTaggedForms second;
        ExpandInflectedForms(*d, word, 0, second, d->InflectionIndex, d->InflectionGroups);
        for (auto& [f, t] : second) add(f);
        // The generator runs whenever the InflectionGroups lookup returns nothing for the word,
        // even if the user groups did find forms.
        if (second.empty()) {
            TTaggedForms gen;
            GenerateInflectedForms(word, lcid, 0, gen, d);
            for (auto& [f, t] : gen) add(f);
        }
    } else {
        TTaggedForms gen;
        GenerateInflectedForms(word, lcid, 0, gen, nullptr);
        for (auto& [f, t] : gen) add(f);
    }
    // Since add refuses the word itself, it is appended here, also when it is too short for the
    // generator to keep, unless the list already held it.
    if (seen.insert(word).second) list.push_back(word);
}

int32_t CaseClass(const std::string& word, int32_t lcid) {
    TWordOrder o(lcid);
    if (!o.HasUpper(word)) return 0;
    // Tested before the capitalised case, so a lone capital such as "I" is class 3, not 1.
    if (!o.HasLower(word)) return 3;
    if (o.StartsUpper(word) && !o.HasUpper(word.substr(1))) return 1;
    return 2;
}

void ClearFormsOfSameWordCache() {
    PairCaches().clear();
}

bool AreFormsOfSameWord(const std::string& a, const std::string& b, int32_t lcid, const TOverusedWords_LangData* given) {
    auto& cache = PairCaches()[PrimaryLanguage(lcid)];
    // The pair is kept in the order given, because RawForms is asked only about the first word
    // below and swapping the arguments can change the answer. The data argument is not part of the
    // key, so an answer stands for later calls with other data until the cache is cleared.
    const std::string key = a + "/" + b;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const TOverusedWords_LangData* d = DataFor(lcid, given);
    TSpellchecker* engine = GetSpellcheckManager()->SpellcheckerForLanguage(lcid, true);
    bool compare = !engine;
    if (engine) compare = CaseClass(engine->NormalForm(a), lcid) == CaseClass(engine->NormalForm(b), lcid);
    // Words of different case patterns go on only if an inflection group links them directly. That
    // link merely admits the pair; the form lists must still meet.
    if (!compare && d)
        compare = AreInflectedForms(*d, a, b, d->UserInflectionIndex) || AreInflectedForms(*d, a, b, d->InflectionIndex);
    bool result = false;
    if (compare) {
        const TWordOrder order(lcid);
        std::vector<std::string> fa, fb;
        CollectRelatedForms(order.LowerText(a), fa, lcid, d);
        CollectRelatedForms(order.LowerText(b), fb, lcid, d);
        // A short word given itself is one of its forms: "run" is a stem of
        // "running" even though stems that short are never generated.
        const std::string lb = order.LowerText(b), la = order.LowerText(a);
        for (auto& s : RawForms(la, lcid, false))
            if (s == lb) fa.push_back(s);
        // Sorting has to follow the additions above, as the search below is binary. One shared
        // form is enough: "happier" and "happiness" can meet in "happy".
        std::sort(fa.begin(), fa.end());
        for (const auto& f : fb)
            if (!f.empty() && std::binary_search(fa.begin(), fa.end(), f)) result = true;
    }
    cache[key] = result;
    return result;
}
