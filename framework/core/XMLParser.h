// A small pull parser for the XML-like manifest files: one item per call,
// open elements tracked as a section path, the first error kept as text.
// Its tokenising rules are the whole dialect; it is not a conforming parser.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "framework/core/XMLItem.h"

namespace Vell {

class XMLParser {
public:
    XMLParser();
    virtual ~XMLParser();

    bool Open(const std::string& fileName);
    bool ReadNextItem(XMLItem& item);

    bool Failed() const { return mFailed; }
    std::string ErrorText() const { return mErrorText; }
    int CurrentLine() const { return mLine; }
    std::string SourceFileName() const { return mFileName; }
    const std::string& Section() const { return mSection; }

    void Reset();
    void RecordError(const std::string& text);
    void StoreAttribute(XMLItem& item, const std::string& name, const std::string& value);

private:
    struct ItemState;

    void CloseFile();
    int ReadByte();
    void PutBack(const std::string& bytes);
    bool ReadOneItem(XMLItem& item);
    bool TakeMarkupByte(XMLItem& item, ItemState& state, int byte, bool& complete);
    void TakeElementByte(XMLItem& item, ItemState& state, int byte);
    void StorePendingAttribute(XMLItem& item, ItemState& state);
    void FinishStartElement(XMLItem& item, ItemState& state);
    bool FinishEndElement(XMLItem& item);

    std::string mFileName;
    std::string mErrorText;
    int mLine;
    FILE* mFile;
    bool mFailed;
    bool mReturnComments;
    std::vector<char> mPutBack;
    std::string mSection;
};

}  // namespace Vell
