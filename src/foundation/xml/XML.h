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
class TXML;

// Elements nested deeper than this are not made into nodes: their text goes
// to the deepest node kept, so walks over a tree never go deeper than this.
// The run notes it (DepthReached): the package readers refuse such parts.
constexpr int kXMLMaxDepth = 256;

// A node's text or an attribute's value: UTF-16 kept in its run's arena, so
// trees need no heap blocks of their own and go with their run in one step.
// It reads like a std::u16string (and turns into one where one is asked
// for); assigning and appending copy into the arena.
class TXMLText {
public:
    TXMLText() = default;
    const char16_t* data() const { return Data; }
    size_t size() const { return Size; }
    size_t length() const { return Size; }
    bool empty() const { return Size == 0; }
    char16_t operator[](size_t i) const { return Data[i]; }
    char16_t front() const { return Data[0]; }
    char16_t back() const { return Data[Size - 1]; }
    const char16_t* begin() const { return Data; }
    const char16_t* end() const { return Data + Size; }
    std::u16string_view view() const { return {Data, Size}; }
    operator std::u16string_view() const { return view(); }
    operator std::u16string() const { return std::u16string(view()); }
    std::u16string str() const { return std::u16string(view()); }
    size_t find(std::u16string_view what, size_t from = 0) const { return view().find(what, from); }
    size_t find(char16_t what, size_t from = 0) const { return view().find(what, from); }
    std::u16string substr(size_t from, size_t count = std::u16string::npos) const {
        return std::u16string(view().substr(from, count));
    }
    int compare(std::u16string_view other) const { return view().compare(other); }

    TXMLText& operator=(std::u16string_view value);
    TXMLText& operator=(const std::u16string& value) { return *this = std::u16string_view(value); }
    TXMLText& operator=(const char16_t* value) { return *this = std::u16string_view(value); }
    TXMLText& operator+=(std::u16string_view more);
    TXMLText& operator+=(const std::u16string& more) { return *this += std::u16string_view(more); }
    TXMLText& operator+=(char16_t c) { return *this += std::u16string_view(&c, 1); }
    void clear() { Size = 0; }

    friend bool operator==(const TXMLText& a, std::u16string_view b) { return a.view() == b; }
    friend bool operator==(const TXMLText& a, const TXMLText& b) { return a.view() == b.view(); }

private:
    friend class TXML;
    friend class XMLParser;
    friend struct TXMLRun;
    TXMLText(TXMLRun* run) : Run(run) {}
    void AssignAscii(std::string_view ascii);  // bytes below 0x80 only
    TXMLRun* Run = nullptr;
    char16_t* Data = nullptr;
    uint32_t Size = 0;
    uint32_t Capacity = 0;
};

class TXML {
public:
    std::string_view Tag;      // as in the file, prefix included; "content:zel" for a text node
    TXMLText Text;             // the character content (all runs appended), or a pseudo-node's value
    bool PreserveSpace = false;
    bool IsComment = false;    // written as a "zel:" comment instead of an element
    std::string FileName;      // on a root: where it came from or goes to

    explicit TXML(TXMLRun* run, std::string_view tag = {});
    TXML(const TXML&) = delete;
    TXML& operator=(const TXML&) = delete;

    // The children, in order.
    size_t Count() const { return ChildCount; }
    const TXML& operator[](size_t i) const { return *Children[i]; }
    TXML& Child(size_t i) { return *Children[i]; }
    TXML* const* begin() const { return Children; }
    TXML* const* end() const { return Children + ChildCount; }
    bool IsEmpty() const;      // this is XMLEmptyNode()

    // Look-ups; each returns XMLEmptyNode() when it finds nothing. Names
    // are compared as the run's atoms: a name the run never saw finds
    // nothing at once.
    const TXML& FindChild(std::string_view tag) const;
    const TXML& FindChildWithAttr(std::string_view tag, std::string_view attrName,
                                  std::u16string_view value) const;
    bool GetAttr(std::string_view name, std::u16string& value) const;
    // The attribute's value, or nullptr when it is missing (no copy).
    const TXMLText* FindAttr(std::string_view name) const;
    // "w:" + name; the value in the system code page, empty when missing.
    bool GetWordAttr(std::string_view name, std::string& value) const;
    // The attribute's value, or the fallback when it is missing.
    std::u16string Attr(std::string_view name, std::u16string_view fallback = {}) const;
    size_t AttrCount() const { return AttrsCount; }
    std::string_view AttrName(size_t i) const;
    const TXMLText& AttrValue(size_t i) const;

    // Relationships tree of a package part; the empty node's is itself.
    const TXML& Rels() const { return RelsNode ? *RelsNode : *this; }
    void SetRels(const TXML& rels) const;

    // Adders (never on the empty node).
    TXML& AddChild(std::string_view tag);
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
    struct TAttr {
        std::string_view Name;
        uint32_t Atom;
        TXMLText Value;
    };
    void WriteNode(std::string& out) const;
    TXML& Append(TXML* child);

    TXMLRun* Run;
    uint32_t Atom = 0;         // the run's number for Tag
    uint32_t ChildCount = 0, ChildCapacity = 0;
    uint32_t AttrsCount = 0, AttrsCapacity = 0;
    TXML** Children = nullptr;
    TAttr* Attrs = nullptr;
    mutable const TXML* RelsNode = nullptr;
};

// The shared node every failed look-up returns: no tag, text, attributes or
// children. Never modified.
const TXML& XMLEmptyNode();

// One load or save: the arena all its trees live in, the atoms of their
// names, its switches and the roots it owns. Trees never outlive their
// run, and go with it in one step.
struct TXMLRun {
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
    // Set when a parse met elements nested deeper than kXMLMaxDepth.
    bool DepthReached = false;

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
    TXML& NewRoot(std::string_view tag, std::string fileName = {});

    size_t RootCount() const { return Roots.size(); }

private:
    friend class TXML;
    friend class TXMLText;
    friend class XMLParser;
    struct TBlock {
        std::unique_ptr<char[]> Bytes;
        size_t Size;
    };
    // Arena memory for `size` bytes aligned for any of the trees' records;
    // a part's parse asks for one block that holds its whole tree.
    void* Allocate(size_t size);
    void Reserve(size_t size);
    template <class T> T* AllocateArray(size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    TXML* NewNode(std::string_view tag);
    // The atom of a name, made when new; 0 from FindAtom when the run never saw it.
    uint32_t Atomize(std::string_view name, std::string_view& stored);
    uint32_t FindAtom(std::string_view name) const;

    std::vector<TBlock> Blocks;
    char* Cursor = nullptr;
    size_t Left = 0;
    std::vector<std::string_view> AtomNames;   // by atom - 1
    std::vector<uint32_t> AtomSlots;           // open addressing: atom or 0
    std::vector<TXML*> Roots;
};

// Decodes an XML text run or attribute value (UTF-8 with entity and
// character references) onto the end of out. Exposed for the tests.
void DecodeXMLText(std::string_view run, std::u16string& out);
// Whether a character may stand in an XML 1.0 document.
bool IsXMLChar(char32_t c);
