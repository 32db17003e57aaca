#pragma once
// The one place where document values become HTML: text between elements,
// attribute values, CSS strings and link targets. Every writer of pages
// and e-book chapters goes through these, so that no text of a document
// can become markup, style or script, whatever it holds.
//
// All results are UTF-8. Characters XML does not allow (controls other
// than tab, line feed and carriage return; U+FFFE, U+FFFF) are dropped and
// an unpaired surrogate becomes U+FFFD, so the output is also well-formed
// XHTML.
#include <string>
#include <string_view>

enum class THtmlEntities {
    Named,   // pages: the entity table's names (&ldquo;, &nbsp; ...)
    Xml,     // chapters parsed without a DTD: only &amp; &lt; &gt; &quot;
};

// Text content: &, <, > (and, with Named, the table's other characters)
// become entities.
std::string HtmlEscapeText(std::u16string_view text, THtmlEntities entities = THtmlEntities::Named);
std::string HtmlEscapeText(std::string_view utf8, THtmlEntities entities = THtmlEntities::Named);

// An attribute value to be written between double quotes: &, <, >, " and
// ' become entities.
std::string HtmlEscapeAttr(std::u16string_view text);
std::string HtmlEscapeAttr(std::string_view utf8);

// A CSS string in single quotes ('Times New Roman'), for font names: quotes,
// backslashes, angle brackets, ampersands and line ends are written as CSS
// escapes, so the result is safe inside a style element and inside a
// double-quoted attribute alike.
std::string CssQuotedString(std::string_view utf8);

// A path or URL for href and src: backslashes become "/", and bytes
// outside the URL characters (blanks, quotes, angle brackets, non-ASCII)
// are percent-encoded. "%" stays, so encoded input is not encoded twice.
std::string UrlPathText(std::string_view utf8);

enum class THtmlLinkPlace {
    Page,     // a web page: file: links and absolute paths are allowed
    Chapter,  // an e-book chapter: only web, mail and in-book links
};

// The href for a link target, or false when it must be written as plain
// text. Allowed: http, https, mailto, "#" fragments and relative paths, and
// on pages file: and absolute paths. "www." gets "http://", a bare mail
// address "mailto:". Any other scheme (javascript:, data:, vbscript: ...,
// in any case and with blanks or controls mixed in) is refused. The result
// has passed UrlPathText; it still needs HtmlEscapeAttr.
bool SafeLinkTarget(std::string_view target, THtmlLinkPlace place, std::string& href);
