#pragma once
// The one XML reader and writer: trees of TXML element nodes, the look-ups
// the package readers walk them with, the adders the package writers build
// them with, and the writer. The parser is small and permissive: no
// validation, no namespace processing (prefixes are part of the names), and
// it keeps our own "zel:" values hidden in comments as pseudo-nodes.
//
// Attributes and switches belong to one run (TXMLRun): a load or a save
// creates its run, builds and reads its trees through it, and drops it with
// all its trees. Nothing here is process-wide except the shared empty node.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TXMLRun;

// Elements nested deeper than this are not made into nodes: their text goes
// to the deepest node kept, so walks over a tree never go deeper than this.
constexpr int kXMLMaxDepth = 256;

class TXML {
public:
    std::string Tag;           // as in the file, prefix included; "content:zel" for a text node
    std::u16string Text;       // the character content (all runs appended), or a pseudo-node's value
    int32_t FirstAttr = -1;    // range in the run's attribute lists; -1: no attributes
    int32_t LastAttr = -1;
    bool PreserveSpace = false;
    std::string FileName;      // on a root: where it came from or goes to
    bool IsComment = false;    // written as a "zel:" comment instead of an element

    explicit TXML(TXMLRun* run, std::string tag = {});
    TXML(const TXML&) = delete;
    TXML& operator=(const TXML&) = delete;

    // The children, in order.
    size_t Count() const { return Children.size(); }
    const TXML& operator[](size_t i) const { return *Children[i]; }
    TXML& Child(size_t i) { return *Children[i]; }
    auto begin() const { return Children.begin(); }
    auto end() const { return Children.end(); }
    bool IsEmpty() const;      // this is XMLEmptyNode()

    // Look-ups; each returns XMLEmptyNode() when it finds nothing.
    const TXML& FindChild(std::string_view tag) const;
    const TXML& FindChildWithAttr(std::string_view tag, std::string_view attrName,
                                  std::u16string_view value) const;
    bool GetAttr(std::string_view name, std::u16string& value) const;
    // "w:" + name; the value in the system code page, empty when missing.
    bool GetWordAttr(std::string_view name, std::string& value) const;
    // The attribute's value, or the fallback when it is missing.
    std::u16string Attr(std::string_view name, std::u16string_view fallback = {}) const;
    size_t AttrCount() const;
    std::string_view AttrName(size_t i) const;
    const std::u16string& AttrValue(size_t i) const;

    // Relationships tree of a package part; the empty node's is itself.
    const TXML& Rels() const { return RelsNode ? *RelsNode : *this; }
    void SetRels(const TXML& rels) const;

    // Adders (never on the empty node).
    TXML& AddChild(std::string tag);
    TXML& AddWordChild(std::string_view name);
    TXML& AddAttr(std::string_view name, std::string_view value);      // system code page value
    TXML& AddWordAttr(std::string_view name, std::string_view value);
    TXML& AddAttrW(std::string_view name, std::u16string_view value);
    TXML& AddWordAttrW(std::string_view name, std::u16string_view value);

    // Puts the children into the order of a sequence of tags (a schema's):
    // a tag earlier in `order` comes first; tags not in it go last; equal
    // tags keep their order.
    void OrderChildren(const std::vector<std::string_view>& order);

    // Serialises the tree after the header bytes (standard UTF-8, only the
    // characters XML 1.0 allows).
    std::string WriteToString(std::string_view header) const;
    // Writes to FileName, creating its folders; false when that fails.
    bool SaveToFile(std::string_view header) const;

private:
    friend struct TXMLRun;
    friend class XMLParser;
    void WriteNode(std::string& out) const;
    TXML& Append(std::unique_ptr<TXML> child);

    TXMLRun* Run;
    std::vector<std::unique_ptr<TXML>> Children;
    mutable const TXML* RelsNode = nullptr;
};

// The shared node every failed look-up returns: no tag, text, attributes or
// children. Never modified.
const TXML& XMLEmptyNode();

// One load or save: the attribute lists of all its trees, its switches and
// the roots it owns. Trees never outlive their run.
struct TXMLRun {
    std::vector<std::string> AttrNames;
    std::vector<std::u16string> AttrValues;

    bool WritePreserveSpace = false;  // writer: xml:space="preserve" where text begins or ends with a space
    bool WriteLineBreaks = false;     // writer: CR LF before each element and closing tag with children
    bool TextNodes = false;           // parser: text runs become "content:zel" children, in order
    bool OdfSpaceRules = false;       // parser: trimming by element name, xml:space ignored

    // What the parser may build in this run: nodes and attributes together.
    // Past it a parse stops where it is and LimitReached is set, so a part
    // of a few megabytes cannot blow up into gigabytes of tree.
    size_t MaxItems = 8'000'000;
    size_t Items = 0;
    bool LimitReached = false;

    TXMLRun();
    ~TXMLRun();
    TXMLRun(const TXMLRun&) = delete;
    TXMLRun& operator=(const TXMLRun&) = delete;

    // Parses bytes; the root element, or XMLEmptyNode() when there is none.
    // The root is owned by this run.
    const TXML& Parse(std::string_view bytes, std::string fileName = {});
    // Reads and parses a file; XMLEmptyNode() when it is missing, a folder,
    // unreadable, empty or holds no element.
    const TXML& LoadXMLFile(const std::string& fileName);
    // A new empty root owned by this run, for building a tree to write.
    TXML& NewRoot(std::string tag, std::string fileName = {});

    size_t RootCount() const { return Roots.size(); }

private:
    std::vector<std::unique_ptr<TXML>> Roots;
};

// Decodes an XML text run or attribute value (UTF-8 with entity and
// character references) onto the end of out. Exposed for the tests.
void DecodeXMLText(std::string_view run, std::u16string& out);
// Whether a character may stand in an XML 1.0 document.
bool IsXMLChar(char32_t c);
