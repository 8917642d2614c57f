#include "platform/vorbisidec/OggOpen.h"

#include <algorithm>
#include <vector>

namespace {

constexpr long kScanReadBytes = 4096;

struct PageMark {
    long offset;
    ogg_uint32_t serial;
    bool beginsStream;
    bool timed;  // carries a granule position
};

// What the decoder's own header read of one link found.
struct LinkHeaders {
    std::vector<ogg_uint32_t> serials;  // beginning-of-stream serials, in file order
    ogg_uint32_t vorbisSerial = 0;
    long audioStart = 0;  // past the header pages
};

// The file from one offset on, so that the decoder reads a link as a file.
struct FileFrom {
    FILE* file;
    long start;
};

size_t ReadFrom(void* into, size_t size, size_t count, void* source)
{
    return fread(into, size, count, static_cast<FileFrom*>(source)->file);
}

int SeekFrom(void* source, ogg_int64_t offset, int whence)
{
    const FileFrom* from = static_cast<FileFrom*>(source);
    const ogg_int64_t target = whence == SEEK_SET ? from->start + offset : offset;
    return fseek(from->file, static_cast<long>(target), whence);
}

long TellFrom(void* source)
{
    const FileFrom* from = static_cast<FileFrom*>(source);
    return ftell(from->file) - from->start;
}

bool Contains(const std::vector<ogg_uint32_t>& serials, ogg_uint32_t serial)
{
    return std::find(serials.begin(), serials.end(), serial) != serials.end();
}

// The decoder's test open reads a link's headers as its full open does, but
// frees everything it took even when the headers are broken.
int ReadLinkHeaders(FILE* file, long start, LinkHeaders* link)
{
    if (fseek(file, start, SEEK_SET) != 0)
        return OV_EREAD;
    FileFrom from{file, start};
    const ov_callbacks callbacks = {ReadFrom, SeekFrom, nullptr, TellFrom};
    OggVorbis_File vorbis;
    const int result = ov_test_callbacks(&from, &vorbis, nullptr, 0, callbacks);
    if (result != 0)
        return result;
    // A test-opened file keeps its Vorbis serial, then the count and the list
    // of the link's beginning-of-stream serials.
    const ogg_uint32_t* serials = vorbis.serialnos;
    link->vorbisSerial = serials[0];
    link->serials.assign(serials + 2, serials + 2 + serials[1]);
    link->audioStart = start + static_cast<long>(vorbis.dataoffsets[0]);
    ov_clear(&vorbis);
    return 0;
}

// The pages that start in [from, to), found as the decoder's page sync finds
// them: bytes that make no whole page with a right checksum are skipped.
std::vector<PageMark> PagesBetween(FILE* file, long from, long to)
{
    std::vector<PageMark> pages;
    if (fseek(file, from, SEEK_SET) != 0)
        return pages;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    long offset = from;
    while (offset < to) {
        ogg_page page;
        const long found = ogg_sync_pageseek(&sync, &page);
        if (found < 0) {
            offset -= found;
        } else if (found > 0) {
            pages.push_back({offset, static_cast<ogg_uint32_t>(ogg_page_serialno(&page)),
                             ogg_page_bos(&page) != 0, ogg_page_granulepos(&page) != -1});
            offset += found;
        } else {
            char* buffer = ogg_sync_buffer(&sync, kScanReadBytes);
            const size_t got = buffer ? fread(buffer, 1, kScanReadBytes, file) : 0;
            if (got == 0)
                break;
            ogg_sync_wrote(&sync, static_cast<long>(got));
        }
    }
    ogg_sync_clear(&sync);
    return pages;
}

// Looked for backwards a chunk at a time, as the decoder looks for it.
bool FindLastPage(FILE* file, long size, PageMark* last)
{
    for (long end = size; end > 0;) {
        const long begin = std::max(0L, end - static_cast<long>(CHUNKSIZE));
        const std::vector<PageMark> pages = PagesBetween(file, begin, end);
        if (!pages.empty()) {
            *last = pages.back();
            return true;
        }
        end = begin;
    }
    return false;
}

// Whether the decoder's open of a chained file finds each link where it
// starts and opens it. The decoder takes a link to end at the first page
// not of its serials, reads the next link's headers there, and looks for
// that link's end from its first timed Vorbis page on. So: each link begins
// with the beginning-of-stream pages of serials no other link uses and
// holds only pages of those serials; the decoder reads each link's headers
// and finds the same serials; and every link between the first and the last
// has a timed Vorbis page after its headers.
bool ChainOpensWhole(FILE* file, long size)
{
    const std::vector<PageMark> pages = PagesBetween(file, 0, size);
    std::vector<ogg_uint32_t> earlier;
    size_t at = 0;
    for (bool firstLink = true; at < pages.size(); firstLink = false) {
        const long start = pages[at].offset;
        std::vector<ogg_uint32_t> own;
        for (; at < pages.size() && pages[at].beginsStream; ++at) {
            if (Contains(own, pages[at].serial) || Contains(earlier, pages[at].serial))
                return false;
            own.push_back(pages[at].serial);
        }
        LinkHeaders headers;
        if (own.empty() || ReadLinkHeaders(file, start, &headers) != 0 || headers.serials != own)
            return false;
        bool timed = false;
        for (; at < pages.size() && !pages[at].beginsStream; ++at) {
            if (!Contains(own, pages[at].serial))
                return false;
            timed = timed || (pages[at].timed && pages[at].serial == headers.vorbisSerial &&
                              pages[at].offset >= headers.audioStart);
        }
        if (!firstLink && at < pages.size() && !timed)
            return false;
        earlier.insert(earlier.end(), own.begin(), own.end());
    }
    return true;
}

long FileSize(FILE* file)
{
    return fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
}

}  // namespace

int VellOggOpen(FILE* file, OggVorbis_File* vorbis)
{
    // The decoder looks for links only in a file it can seek in.
    const long size = FileSize(file);
    if (size >= 0) {
        LinkHeaders first;
        const int result = ReadLinkHeaders(file, 0, &first);
        if (result != 0)
            return result;
        // The decoder calls a file chained when its last page is not of the
        // first link's serials.
        PageMark last;
        if (FindLastPage(file, size, &last) && !Contains(first.serials, last.serial) &&
            !ChainOpensWhole(file, size))
            return OV_EBADLINK;
        fseek(file, 0, SEEK_SET);
    }
    return ov_open(file, vorbis, nullptr, 0);
}
