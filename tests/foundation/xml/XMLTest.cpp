#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/text/CodePages.h"
#include "foundation/xml/XML.h"
#include "support/TestSupport.h"

namespace {

// A compact picture of a tree: tag[name=value ...]"text"(children).
std::string Dump(const TXML& n) {
    std::string s(n.Tag);
    if (n.AttrCount()) {
        s += '[';
        for (size_t i = 0; i < n.AttrCount(); ++i) {
            if (i) s += ' ';
            s += std::string(n.AttrName(i)) + "=" + WideToUtf8(n.AttrValue(i));
        }
        s += ']';
    }
    if (!n.Text.empty()) s += "\"" + WideToUtf8(n.Text) + "\"";
    if (n.Count()) {
        s += '(';
        for (size_t i = 0; i < n.Count(); ++i) s += (i ? "," : "") + Dump(n[i]);
        s += ')';
    }
    return s;
}

struct ParseCase {
    const char* input;
    const char* tree;
};

} // namespace

TEST(XMLParse, TreesFromTheBytes) {
    const ParseCase cases[] = {
        {"<?xml version=\"1.0\"?>\xEF\xBB\xBF<a/>", "a"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY x \"y\">]><a>t</a>", "a\"t\""},
        {"<a x=\"1\" y='2' z=3/>", "a[x=1 y=2]"},
        {"<a>  two  </a>", "a\"two\""},
        {"<a xml:space=\"preserve\">  two  </a>", "a[xml:space=preserve]\"  two  \""},
        {"<a xml:space=\"preserve\"><b> x </b></a>", "a[xml:space=preserve](b\" x \")"},
        {"<a xml:space=\"preserve\"><b xml:space=\"default\"> x </b></a>", "a[xml:space=preserve](b[xml:space=default]\"x\")"},
        {"<a>one\r\ntwo</a>", "a\"onetwo\""},
        {"<a>&#x41;&#X41;&#65;&#9;&#x1F600;&#1114112;&nbsp;&lt;&gt;&amp;&apos;&quot;</a>", "a\"AA\xF0\x9F\x98\x80<>&'\"\""},
        {"<a>AT&T <b/> x;</a>", "a\"AT&T x;\"(b)"},
        {"<a>&#xD800;&#xFFFE;z</a>", "a\"z\""},
        {"<a>\xF0\x9F\x98\x80</a>", "a\"\xF0\x9F\x98\x80\""},
        {"<a>caf\xE9 ok</a>", "a\"caf\xEF\xBF\xBD ok\""},
        {"<a>\x80\xC3</a>", "a\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"<a>\xED\xA0\xBD\xED\xB8\x80</a>", "a\"\xF0\x9F\x98\x80\""},  // halves of an older save
        {"<a><!-- zel:hilite=5 --><!-- other --><!--zel:x=1--></a>", "a(zel:hilite\"5\")"},
        {"<a><!-- zel:v=a&#45;&#45;b --></a>", "a(zel:v\"a--b\")"},
        // a name that is no element's name stays a comment
        {"<a><!-- zel:x></a><b=1 --><!-- zel:y z=2 --></a>", "a"},
        {"<a><![CDATA[x<y&z]]></a>", "a\"x<y&z\""},
        {"<a><b></a>tail", "a\"tail\"(b)"},
        {"<a><b/><c>x</c></a><d/>", "a(b,c\"x\")"},
        {"<a x=\"1", "a[x=1]"},
        {"no element here", ""},
        {"", ""},
    };
    for (const ParseCase& c : cases) {
        TXMLRun run;
        const TXML& root = run.Parse(c.input);
        EXPECT_EQ(root.IsEmpty() ? "" : Dump(root), c.tree) << c.input;
    }
    TXMLRun run;
    using namespace std::string_view_literals;
    EXPECT_EQ(Dump(run.Parse("<a>x\0<b/></a>"sv)), "a\"x\"");  // a zero byte ends the input
}

TEST(XMLParse, OpenDocumentSwitches) {
    TXMLRun run;
    run.TextNodes = true;
    run.OdfSpaceRules = true;
    const TXML& root = run.Parse("<office:text xml:space=\"preserve\"> <text:p> a <x/> b </text:p>  q  </office:text>");
    EXPECT_EQ(Dump(root), "office:text[xml:space=preserve](content:zel,text:p(content:zel\" a \",x,content:zel\" b \"),content:zel\"q\")");
}

TEST(XMLParse, DepthIsCapped) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<d k=\"v\">";
    deep += "bottom";
    for (int i = 0; i < 100000; ++i) deep += "</d>";
    deep += "<after/>";
    TXMLRun run;
    const TXML* n = &run.Parse("<r>" + deep + "</r>");
    int depth = 0;
    while (n->Count()) {
        n = &(*n)[0];
        ++depth;
    }
    EXPECT_EQ(depth, kXMLMaxDepth - 1);
    EXPECT_EQ(n->Text, u"bottom");
    EXPECT_TRUE(run.DepthReached);  // the readers refuse such parts
    TXMLRun shallow;
    shallow.Parse("<r><d/></r>");
    EXPECT_FALSE(shallow.DepthReached);
}

TEST(XMLParse, ARunBuildsNoMoreThanItsLimit) {
    std::string many = "<r>";
    for (int i = 0; i < 100; ++i) many += "<b x=\"1\"/>";
    many += "</r>";
    TXMLRun run;
    run.MaxItems = 21;
    const TXML& root = run.Parse(many);
    EXPECT_TRUE(run.LimitReached);
    EXPECT_EQ(root.Count(), 11u);  // ten children with their attributes, an eleventh without, then no more
    TXMLRun roomy;
    roomy.Parse(many);
    EXPECT_FALSE(roomy.LimitReached);

    // Names are kept once each, and a part made of ever new names fills
    // the run too.
    std::string names = "<r>";
    for (int i = 0; i < 70000; ++i) names += "<n" + std::to_string(i) + "/>";
    names += "</r>";
    TXMLRun named;
    const TXML& r = named.Parse(names);
    EXPECT_TRUE(named.LimitReached);
    EXPECT_EQ(&r.FindChild("n17"), &r[17]);
}

TEST(XMLTree, LookUpsChainThroughTheEmptyNode) {
    TXMLRun run;
    const TXML& root = run.Parse("<r><s a=\"1\"/><s a=\"2\" b=\"x\"/></r>");
    EXPECT_TRUE(root.FindChild("t").FindChild("u").IsEmpty());
    EXPECT_TRUE(root.FindChild("t").Rels().IsEmpty());
    EXPECT_EQ(&root.FindChildWithAttr("s", "a", u"2"), &root[1]);
    EXPECT_TRUE(root.FindChildWithAttr("s", "a", u"3").IsEmpty());
    std::u16string v = u"kept";
    EXPECT_FALSE(XMLEmptyNode().GetAttr("a", v));
    EXPECT_EQ(v, u"kept");
    EXPECT_TRUE(root[1].GetAttr("b", v));
    EXPECT_EQ(v, u"x");
    XMLEmptyNode().SetRels(root);
    EXPECT_TRUE(XMLEmptyNode().Rels().IsEmpty());
}

TEST(XMLTree, AttributesStayWithTheirNodeWhenAddedOutOfTurn) {
    TXMLRun run;
    TXML& root = run.NewRoot("r");
    TXML& a = root.AddChild("a").AddAttr("x", "1");
    TXML& b = root.AddChild("b").AddAttr("y", "2");
    a.AddAttr("z", "3");
    b.AddWordAttr("val", "4");
    EXPECT_EQ(Dump(root), "r(a[x=1 z=3],b[y=2 w:val=4])");
    std::string word;
    EXPECT_TRUE(b.GetWordAttr("val", word));
    EXPECT_EQ(word, "4");
    EXPECT_FALSE(a.GetWordAttr("val", word));
}

TEST(XMLWrite, StandardUtf8AndEscapes) {
    TXMLRun run;
    run.WritePreserveSpace = true;
    TXML& root = run.NewRoot("w:document");
    root.AddChild("w:t").Text = u" a<b>&\"' ";
    root.AddChild("w:x").AddAttrW("w:val", u"\"'<&\U0001F600");
    root.AddChild("w:c").Text = std::u16string{u'\x01', u'\x0B', char16_t(0xD800), u'z', u'\t'};
    root.AddChild("w:e");
    TXML& c = root.AddChild("zel:hilite");
    c.IsComment = true;
    c.Text = u"a--b-";
    const std::string out = root.WriteToString("<?xml version=\"1.0\"?>\r\n");
    EXPECT_EQ(out,
              "<?xml version=\"1.0\"?>\r\n<w:document><w:t xml:space=\"preserve\"> a&lt;b&gt;&amp;\"' </w:t>"
              "<w:x w:val=\"&quot;&apos;&lt;&amp;\xF0\x9F\x98\x80\"/><w:c>\xEF\xBF\xBDz\t</w:c><w:e/>"
              "<!-- zel:hilite=a&#45;-b&#45; --></w:document>");
    // What we write reads back the same.
    TXMLRun again;
    const TXML& back = again.Parse(out);
    EXPECT_EQ(back[1].Attr("w:val"), u"\"'<&\U0001F600");
    EXPECT_EQ(back.FindChild("zel:hilite").Text, u"a--b-");
    EXPECT_EQ(back[0].Text, u" a<b>&\"' ");
}

TEST(XMLWrite, LineBreaksAndFiles) {
    testing_support::TempDir dir;
    TXMLRun run;
    run.WriteLineBreaks = true;
    TXML& root = run.NewRoot("p", (dir / "sub/deeper/f.xml").string());
    root.AddChild("q").Text = u"x";
    ASSERT_TRUE(root.SaveToFile("<?xml version=\"1.0\"?>"));
    TXMLRun reader;
    const TXML& back = reader.LoadXMLFile(root.FileName);
    EXPECT_EQ(Dump(back), "p(q\"x\")");
    EXPECT_EQ(back.FileName, root.FileName);
    EXPECT_EQ(root.WriteToString(""), "\r\n<p>\r\n<q>x</q>\r\n</p>");
    EXPECT_TRUE(reader.LoadXMLFile((dir / "missing.xml").string()).IsEmpty());
    EXPECT_TRUE(reader.LoadXMLFile(dir.str()).IsEmpty());
}
