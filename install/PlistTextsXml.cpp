// The XML form: only the plain layout that writers produce. Elements without attributes or inner
// spaces, texts without CDATA, comments, NUL bytes or entities other than the five named ones, keys
// and values strictly in turn.

#include "PlistNesting.h"
#include "PlistTexts.h"

#include <cstring>

namespace rq::detail {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Empty text is refused, so an empty number, date or data element is left to the library.
bool allOf(std::string_view text, bool (*allowed)(char))
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (!allowed(c))
            return false;
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool integerChar(char c) { return isDigit(c) || c == '-'; }
bool realChar(char c) { return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }
bool dateChar(char c) { return isDigit(c) || c == '-' || c == ':' || c == 'T' || c == 'Z'; }
// Whitespace is allowed because base64 text is commonly wrapped over several lines.
bool base64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '+' || c == '/' || c == '=' ||
           isSpace(c);
}

// A cursor, i_, moves forward through the data while open_ remembers the containers around it. The
// first thing that is not of the plain form makes read() give none, and whatever out_ holds by
// then is dropped. One reader serves one read(), which moves out_ away.
class XmlReader {
public:
    XmlReader(std::string_view s, std::initializer_list<std::string_view> keys) : s_(s), keys_(keys)
    {
        out_.values.resize(keys.size());
    }

    std::optional<TopLevelTexts> read()
    {
        skipSpace();
        // The declaration and the document type may be absent, but one that is present must be
        // plain.
        if (startsWith("<?") && !declaration())
            return std::nullopt;
        skipSpace();
        if (startsWith("<!") && !doctype())
            return std::nullopt;
        skipSpace();
        if (!plistOpen())
            return std::nullopt;
        skipSpace();
        if (!rootDictionary())
            return std::nullopt;
        skipSpace();
        if (!consume("</plist>"))
            return std::nullopt;
        skipSpace();
        // Anything but whitespace after the closing plist tag rejects the list.
        if (i_ != s_.size())
            return std::nullopt;
        // Counts the plist element, keys, values and containers alike, to agree with what xmlNodes
        // counts.
        out_.nodes = elements_;
        return std::move(out_);
    }

private:
    enum class Container : unsigned char { Dict, Array };

    // i_ moves only over bytes that were matched or tested, so it is at most the size, as substr
    // requires.
    bool startsWith(std::string_view text) const { return s_.substr(i_, text.size()) == text; }

    // Moves the cursor only on a full match, so alternatives can be tried one after another.
    bool consume(std::string_view text)
    {
        if (!startsWith(text))
            return false;
        i_ += text.size();
        return true;
    }

    void skipSpace()
    {
        while (i_ < s_.size() && isSpace(s_[i_]))
            ++i_;
    }

    // An element that holds others, or a leaf for as long as its text is read.
    bool enter() { return count() && ++depth_ <= kMaxPlistNesting + 2; }
    // Used alone for self-closing elements, which take no level. Nothing takes a count back, so
    // elements_ is a total over the whole list.
    bool count() { return ++elements_ <= kMaxPlistNodes; }

    // "<?xml ...?>" with plain attribute values.
    bool declaration()
    {
        // The space is required so that a longer name with the same beginning is not taken for the
        // declaration.
        if (!consume("<?xml") || i_ >= s_.size() || !isSpace(s_[i_]))
            return false;
        return skipAttributesTo("?>");
    }

    // "<!DOCTYPE ...>" without an internal subset.
    bool doctype()
    {
        // A comment in this place also begins with "<!" and fails here.
        if (!consume("<!DOCTYPE") || i_ >= s_.size() || !isSpace(s_[i_]))
            return false;
        return skipAttributesTo(">");
    }

    // Up to and past end, over text in which quotes pair up and nothing could open or end a tag.
    bool skipAttributesTo(std::string_view end)
    {
        bool quoted = false;
        for (; i_ < s_.size(); ++i_) {
            const char c = s_[i_];
            // Tested before the refusals below, because '?' and '>' are refused wherever they do
            // not belong to end.
            if (!quoted && startsWith(end)) {
                i_ += end.size();
                return true;
            }
            if (c == '<' || c == '>' || c == '&' || c == '\0')
                return false;  // not even quoted: the nesting count ends a tag at its first '>'
            // Only double quotes delimit values. Inside them '/', '?', '[' and a single quote are
            // plain text, as in the address of a document type.
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == '?' || c == '/' || c == '[' || c == '\''))
                return false;
        }
        return false;
    }

    bool plistOpen()
    {
        if (!consume("<plist"))
            return false;
        if (!consume(">")) {
            // Either the tag closes at once or a space introduces attributes; a longer element
            // name fails.
            if (i_ >= s_.size() || !isSpace(s_[i_]) || !skipAttributesTo(">"))
                return false;
        }
        // This level is never left again, so depth_ is 1 when the root dictionary opens.
        return enter();
    }

    // The text of a leaf up to its closing tag, which is consumed.
    std::optional<std::string_view> textUpTo(std::string_view closing)
    {
        // The first '<' has to begin the closing tag, so a comment, CDATA or nested element inside
        // a leaf fails. The view returned points into the data and copies nothing.
        const char* begin = s_.data() + i_;
        const auto* lt = static_cast<const char*>(std::memchr(begin, '<', s_.size() - i_));
        if (!lt)
            return std::nullopt;
        const auto length = static_cast<std::size_t>(lt - begin);
        if (std::memchr(begin, '\0', length))
            return std::nullopt;
        i_ += length;
        if (!consume(closing))
            return std::nullopt;
        return std::string_view(begin, length);
    }

    // A key's or a string's text with the five named entities replaced, as the library does; none
    // for any other use of '&'.
    std::optional<std::string> decodedUpTo(std::string_view closing)
    {
        const std::optional<std::string_view> raw = textUpTo(closing);
        if (!raw)
            return std::nullopt;
        std::size_t amp = raw->find('&');
        if (amp == std::string_view::npos)
            return std::string(*raw);
        static constexpr std::pair<std::string_view, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        std::string text(raw->substr(0, amp));
        // On each round amp stands at an '&'. The search goes on behind the replaced entity, so
        // nothing is decoded twice: &amp;lt; gives the text &lt; and not '<'.
        while (amp != std::string_view::npos) {
            const std::string_view rest = raw->substr(amp);
            bool known = false;
            for (const auto& [name, c] : kEntities) {
                if (rest.substr(0, name.size()) == name) {
                    text += c;
                    amp += name.size();
                    known = true;
                    break;
                }
            }
            // Numeric references such as &#38; end here as well.
            if (!known)
                return std::nullopt;
            // After an entity at the very end amp equals the size: find gives npos and substr an
            // empty piece, which ends the loop.
            const std::size_t next = raw->find('&', amp);
            text += raw->substr(amp, next == std::string_view::npos ? std::string_view::npos : next - amp);
            amp = next;
        }
        return text;
    }

    // Called once the opening tag is consumed. The level is given back before the text is judged;
    // the element stays counted.
    bool leaf(std::string_view closing, bool (*allowed)(char), std::size_t maxLength = SIZE_MAX)
    {
        if (!enter())
            return false;
        const std::optional<std::string_view> text = textUpTo(closing);
        --depth_;
        return text && text->size() <= maxLength && allOf(*text, allowed);  // '&' is none of them
    }

    // One value; wanted is the index of the key it belongs to, or -1.
    bool value(int wanted)
    {
        // The pointer stays good because out_.values gets its size in the constructor and is not
        // resized after.
        TopLevelValue* slot = wanted >= 0 ? &out_.values[static_cast<std::size_t>(wanted)] : nullptr;
        // Set whatever the type turns out to be, as rootDictionary() recognises a repeated key by
        // it.
        if (slot)
            slot->present = true;
        if (consume("<string>")) {
            if (!enter())
                return false;
            std::optional<std::string> text = decodedUpTo("</string>");
            --depth_;
            if (!text)
                return false;
            if (slot)
                slot->text = std::move(text);
            return true;
        }
        // The same result as an opening and closing tag with nothing between: present, with an
        // empty text.
        if (consume("<string/>")) {
            if (slot)
                slot->text = std::string();
            return count();
        }
        // Only opens the container. Its contents are read by the loop in rootDictionary(), so
        // nested input does not make value() recurse.
        if (consume("<dict>"))
            return open(Container::Dict);
        if (consume("<array>"))
            return open(Container::Array);
        if (consume("<dict/>") || consume("<array/>") || consume("<true/>") || consume("<false/>"))
            return count();
        if (consume("<integer>"))
            return leaf("</integer>", integerChar, 20);
        if (consume("<real>"))
            return leaf("</real>", realChar, 64);
        if (consume("<date>"))
            return leaf("</date>", dateChar, 31);
        if (consume("<data>"))
            return leaf("</data>", base64Char);
        return false;
    }

    bool open(Container c)
    {
        open_.push_back(c);
        return enter();
    }

    bool rootDictionary()
    {
        // An empty root opens nothing, and all the values stay absent.
        if (consume("<dict/>"))
            return count();
        if (!consume("<dict>") || !open(Container::Dict))
            return false;
        // Each round reads one closing tag, one array element or one key with its value, for
        // whichever container is innermost. Closing the root empties open_ and ends the loop.
        while (!open_.empty()) {
            skipSpace();
            if (open_.back() == Container::Array) {
                if (consume("</array>")) {
                    close();
                    continue;
                }
                if (!value(-1))
                    return false;
                continue;
            }
            // Accepted only where a key could stand. A key without a value fails, since value()
            // then meets the closing tag.
            if (consume("</dict>")) {
                close();
                continue;
            }
            // A key counts as an element and takes a level while its text is read, like any leaf.
            if (!consume("<key>") || !enter())
                return false;
            const std::optional<std::string> key = decodedUpTo("</key>");
            --depth_;
            if (!key)
                return false;
            int wanted = -1;
            // Only the root's own keys are looked up; the same name in a nested dictionary stays
            // at -1.
            if (open_.size() == 1) {
                wanted = indexOfKey(keys_, *key);
                if (wanted >= 0 && out_.values[static_cast<std::size_t>(wanted)].present)
                    return false;  // given twice: which one counts is the library's affair
            }
            skipSpace();
            if (!value(wanted))
                return false;
        }
        return true;
    }

    // Undoes open(): the two must change open_ and depth_ together.
    void close()
    {
        open_.pop_back();
        --depth_;
    }

    std::string_view s_;
    std::initializer_list<std::string_view> keys_;
    std::size_t i_ = 0;
    std::size_t elements_ = 0;
    // Also counts the plist element and a leaf being read, so it runs ahead of open_: directly
    // inside the root it is 2 while open_ holds 1.
    std::size_t depth_ = 0;
    std::vector<Container> open_;
    TopLevelTexts out_;
};

}  // namespace

// Gets whatever did not begin like a binary list, so the data may be no XML at all; that gives
// none like any other unexpected form.
std::optional<TopLevelTexts> xmlTopLevelTexts(std::string_view data, std::initializer_list<std::string_view> keys)
{
    return XmlReader(data, keys).read();
}

}  // namespace rq::detail
