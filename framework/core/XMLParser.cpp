/*
 * Splits XML input into one item per call, feeding bytes through a small state machine. After a
 * successful Open, each read clears the caller's item and lets the opening bytes settle its kind.
 * The path of open elements is carried between calls: a start element extends it, and an end
 * element must match its last component. Bytes can be handed back to the input, which is how a
 * self-closing tag yields a separate end element. A false result means end of input or a recorded
 * error.
 */
#include "framework/core/XMLParser.h"

#include <cctype>

#include "framework/core/TextUtils.h"
#include "platform/kernel32/Files.h"

namespace Vell {

namespace {
const char kSectionSeparator = '/';
const char* const kCommentOpener = "!--";
const char* const kSelfClosingName = "/";
const int kFirstPrintable = 0x21;

bool IsWhiteByte(int byte)
{
    return std::isspace(static_cast<unsigned char>(byte)) != 0;
}

bool EndsWith(const std::string& text, char last)
{
    return !text.empty() && text.back() == last;
}

// True when the text ends with `closer` and the byte before it is `mark`
// repeated `count` times (the "-->" of a comment, the "?>" of an instruction).
bool EndsWithMarks(const std::string& text, char mark, int count)
{
    if (static_cast<int>(text.size()) < count + 1)
        return false;
    for (int i = 2; i <= count + 1; ++i)
        if (text[text.size() - i] != mark)
            return false;
    return true;
}
}  // namespace

// Scratch state for a single item, created afresh by each ReadOneItem call. Quotes are dropped
// inside a tag, so quoteClosed is what records that a value was given even when it is empty, as in
// a="".
struct XMLParser::ItemState {
    bool inQuotes = false;
    bool quoteClosed = false;
    bool pendingSpace = false;
    bool inAttributes = false;
    bool afterEquals = false;
    bool selfClosing = false;
    std::string attributeName;
    std::string attributeValue;
    std::string lastAttributeName;
};

XMLParser::XMLParser() : mLine(0), mFile(nullptr), mFailed(false), mReturnComments(false) {}

XMLParser::~XMLParser()
{
    CloseFile();
}

void XMLParser::CloseFile()
{
    if (mFile) {
        std::fclose(mFile);
        mFile = nullptr;
    }
}

bool XMLParser::Open(const std::string& fileName)
{
    CloseFile();
    // Bytes still put back from the previous input would otherwise be read before the first byte
    // of the new file.
    mPutBack.clear();
    mFile = VellFileOpen(fileName.c_str(), "r");
    if (!mFile) {
        mLine = 0;
        RecordError("Unable to open file " + fileName);
        return false;
    }
    mFileName = fileName;
    Reset();
    return true;
}

void XMLParser::Reset()
{
    mSection.clear();
    mErrorText.clear();
    mLine = 1;
    mFailed = false;
}

void XMLParser::RecordError(const std::string& text)
{
    mFailed = true;
    mErrorText = text;
}

// Storing a name again replaces its value in the map but adds another entry to the order list. The
// lone slash of a tag such as <a /> goes into the map only.
void XMLParser::StoreAttribute(XMLItem& item, const std::string& name, const std::string& value)
{
    item.attributes[name] = value;
    if (name != kSelfClosingName)
        item.attributeOrder.push_back(name);
}

int XMLParser::ReadByte()
{
    int byte;
    if (!mPutBack.empty()) {
        byte = static_cast<unsigned char>(mPutBack.back());
        mPutBack.pop_back();
    } else {
        if (!mFile)
            return EOF;
        byte = std::fgetc(mFile);
        if (byte == EOF)
            return EOF;
        // Text mode: a CR LF pair arrives as one LF, as the manifests expect.
        if (byte == '\r') {
            int following = std::fgetc(mFile);
            if (following == '\n')
                byte = following;
            else if (following != EOF)
                std::ungetc(following, mFile);
        }
    }
    if (byte == '\n')
        ++mLine;
    return byte;
}

// Bytes are stored last first because ReadByte takes them from the back: "</a>" is pushed as '>',
// 'a', '/', '<' and read in its original order.
void XMLParser::PutBack(const std::string& bytes)
{
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it)
        mPutBack.push_back(*it);
}

bool XMLParser::ReadNextItem(XMLItem& item)
{
    for (;;) {
        if (!ReadOneItem(item))
            return false;
        if (item.kind != XMLItem::KIND_COMMENT || mReturnComments)
            return true;
    }
}

bool XMLParser::ReadOneItem(XMLItem& item)
{
    // The path is copied before the item is parsed, so a start element carries its parent's path
    // while an end element's path still includes its own name.
    item.Clear(mSection);
    ItemState state;
    bool complete = false;
    while (!complete) {
        int byte = ReadByte();
        if (byte == EOF) {
            // Nothing but whitespace has been read while the kind is unset, so this is the normal
            // end and records no error.
            if (item.kind == XMLItem::KIND_NONE)
                return false;
            RecordError("Unexpected End of File");
            return false;
        }
        if (item.kind == XMLItem::KIND_COMMENT) {
            item.text.push_back(static_cast<char>(byte));
            if (byte == '>' && EndsWithMarks(item.text, '-', 2)) {
                item.text.resize(item.text.size() - 3);
                complete = true;
            }
            continue;
        }
        if (item.kind == XMLItem::KIND_INSTRUCTION) {
            // The first whitespace byte moves input from value to text: <?a b?> gives value "a"
            // and text " b", leading space kept.
            std::string& target =
                (!item.text.empty() || IsWhiteByte(byte)) ? item.text : item.value;
            target.push_back(static_cast<char>(byte));
            if (byte == '>' && EndsWithMarks(target, '?', 1)) {
                target.resize(target.size() - 2);
                complete = true;
            }
            continue;
        }
        if (!TakeMarkupByte(item, state, byte, complete))
            return false;
    }
    // FinishStartElement has already stored an ordinary last attribute; what it leaves pending is
    // the lone slash of <a />, which is stored here with an empty value.
    StorePendingAttribute(item, state);
    // The value is decoded only now, after the start and end handlers have used the raw name for
    // the path, the put-back end tag and the comparison.
    item.value = DecodeXmlEntities(item.value);
    return true;
}

// One byte of an element, a run of text or the space before either. Returns
// false on an error; sets `complete` when the item is finished.
bool XMLParser::TakeMarkupByte(XMLItem& item, ItemState& state, int byte, bool& complete)
{
    bool inTag = item.kind == XMLItem::KIND_START || item.kind == XMLItem::KIND_END;
    if (byte == '"') {
        state.inQuotes = !state.inQuotes;
        if (!state.inQuotes)
            state.quoteClosed = true;
        if (inTag)
            return true;
    } else if (!state.inQuotes) {
        switch (byte) {
        case '<':
            if (item.kind == XMLItem::KIND_TEXT) {
                PutBack("<");
                complete = true;
            } else if (item.kind == XMLItem::KIND_NONE) {
                item.kind = XMLItem::KIND_START;
            } else {
                RecordError("Unexpected '<'");
                return false;
            }
            return true;
        case '>':
            if (item.kind == XMLItem::KIND_START) {
                FinishStartElement(item, state);
                complete = true;
                return true;
            }
            if (item.kind == XMLItem::KIND_END) {
                complete = FinishEndElement(item);
                return complete;
            }
            RecordError("Unexpected '>'");
            return false;
        case '/':
            // A slash makes this an end element only before any name byte; later slashes are
            // stored as ordinary bytes, and FinishStartElement looks for them.
            if (item.kind == XMLItem::KIND_START && item.value.empty()) {
                item.kind = XMLItem::KIND_END;
                return true;
            }
            break;
        case '?':
            if (item.kind == XMLItem::KIND_START && item.value.empty()) {
                item.kind = XMLItem::KIND_INSTRUCTION;
                return true;
            }
            break;
        default:
            break;
        }
        if (IsWhiteByte(byte)) {
            // Whitespace is noted, not stored: in text, leading runs vanish, inner runs become a
            // single space when the next byte arrives, and trailing runs are never written.
            if (!item.value.empty())
                state.pendingSpace = true;
            if (item.kind == XMLItem::KIND_START && item.value == kCommentOpener)
                item.kind = XMLItem::KIND_COMMENT;
            return true;
        }
        if (byte < kFirstPrintable) {
            RecordError("Illegal Character");
            return false;
        }
    }

    if (item.kind == XMLItem::KIND_NONE)
        item.kind = XMLItem::KIND_TEXT;
    if (item.kind == XMLItem::KIND_END || item.kind == XMLItem::KIND_TEXT) {
        if (state.pendingSpace) {
            item.value.push_back(' ');
            state.pendingSpace = false;
        }
        item.value.push_back(static_cast<char>(byte));
    } else if (item.kind == XMLItem::KIND_START) {
        TakeElementByte(item, state, byte);
    }
    return true;
}

void XMLParser::TakeElementByte(XMLItem& item, ItemState& state, int byte)
{
    // The first space after the element name opens the attribute part. Later ones end an attribute
    // only when it is complete: in a = "b" c the spaces around '=' change nothing, and the one
    // before c stores a with value b.
    if (state.pendingSpace) {
        if (!state.inAttributes) {
            state.inAttributes = true;
        } else if ((!state.afterEquals && byte != '=') ||
                   (state.afterEquals && (!state.attributeValue.empty() || state.quoteClosed))) {
            StorePendingAttribute(item, state);
            state.lastAttributeName.clear();
            state.afterEquals = false;
        }
        state.pendingSpace = false;
    }
    if (!state.inAttributes) {
        item.value.push_back(static_cast<char>(byte));
    } else if (byte == '=') {
        state.afterEquals = true;
        state.quoteClosed = false;
    } else if (state.afterEquals) {
        state.attributeValue.push_back(static_cast<char>(byte));
    } else {
        state.attributeName.push_back(static_cast<char>(byte));
    }
}

void XMLParser::StorePendingAttribute(XMLItem& item, ItemState& state)
{
    if (state.attributeName.empty())
        return;
    StoreAttribute(item, DecodeXmlEntities(state.attributeName),
                   DecodeXmlEntities(state.attributeValue));
    state.attributeName.clear();
    state.attributeValue.clear();
}

// Detects a self-closing tag by where its slash landed: as a pending attribute name in <a />, at
// the end of the element name in <a/>, or at the end of the last value in <a b="c"/>, which was
// collected as "c/" and is stored again as "c".
void XMLParser::FinishStartElement(XMLItem& item, ItemState& state)
{
    state.quoteClosed = false;
    bool selfClosing = false;
    if (state.attributeName == kSelfClosingName) {
        selfClosing = true;
    } else {
        if (!state.attributeName.empty()) {
            state.lastAttributeName = DecodeXmlEntities(state.attributeName);
            StorePendingAttribute(item, state);
        }
        if (state.lastAttributeName.empty()) {
            if (EndsWith(item.value, '/')) {
                item.value.pop_back();
                selfClosing = true;
            }
        } else {
            std::string lastValue = item.attributes[state.lastAttributeName];
            if (EndsWith(lastValue, '/')) {
                lastValue.pop_back();
                StoreAttribute(item, state.lastAttributeName, lastValue);
                selfClosing = true;
            }
        }
    }
    // The end tag is supplied as input, so the next read returns a matching end element and the
    // path extended below is shortened in the ordinary way.
    if (selfClosing)
        PutBack("</" + item.value + ">");
    if (!mSection.empty())
        mSection.push_back(kSectionSeparator);
    mSection += item.value;
}

bool XMLParser::FinishEndElement(XMLItem& item)
{
    if (mSection.empty()) {
        RecordError("Unexpected End");
        return false;
    }
    // With path "a/b" the component is "b" and the path shrinks to "a"; with no separator the
    // whole path is the component and is erased from index 0.
    size_t separator = mSection.rfind(kSectionSeparator);
    std::string component =
        separator == std::string::npos ? mSection : mSection.substr(separator + 1);
    if (component != item.value) {
        RecordError("End '" + item.value + "' Doesn't Match Start '" + component + "'");
        return false;
    }
    mSection.erase(separator == std::string::npos ? 0 : separator);
    return true;
}

}  // namespace Vell
