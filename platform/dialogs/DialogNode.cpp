/*
 * Holds the state that a dialog and its controls share, and keeps a locked set of the addresses of
 * living nodes. The constructor enters a node and the destructor removes it; FromHandle looks a
 * handle up there before it hands out a pointer.
 */
#include "platform/dialogs/DialogNode.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

namespace {

std::mutex& LiveLock()
{
    // Allocated once and not freed, so nodes destroyed during program exit can still take the
    // lock.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::set<const DialogNode*>& LiveNodes()
{
    static std::set<const DialogNode*>* nodes = new std::set<const DialogNode*>;
    return *nodes;
}

}  // namespace

DialogNode::DialogNode(int id, DWORD style, const RECT& rect, const std::string& text)
    : id_(id), style_(style), rect_(rect), text_(text), enabled_(!(style & WS_DISABLED))
{
    std::lock_guard<std::mutex> hold(LiveLock());
    LiveNodes().insert(this);
}

DialogNode::~DialogNode()
{
    std::lock_guard<std::mutex> hold(LiveLock());
    LiveNodes().erase(this);
}

DialogNode* DialogNode::FromHandle(HWND handle)
{
    std::lock_guard<std::mutex> hold(LiveLock());
    // The cast value is compared as an address and not dereferenced, so a stale handle does no
    // harm here.
    auto it = LiveNodes().find(reinterpret_cast<const DialogNode*>(handle));
    return it == LiveNodes().end() ? nullptr : const_cast<DialogNode*>(*it);
}

void DialogNode::Move(const RECT& rect)
{
    rect_ = rect;
    Invalidate();
}

void DialogNode::SetText(const std::string& text)
{
    text_ = text;
    Invalidate();
}

void DialogNode::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    Invalidate();
}

LRESULT DialogNode::CopyTextOut(WPARAM capacity, LPARAM buffer) const
{
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || capacity == 0)
        return 0;
    // One byte is kept for the terminator: "Hello" with capacity 4 yields "Hel" and returns 3.
    const size_t copied = std::min(text_.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(out, text_.data(), copied);
    out[copied] = '\0';
    return static_cast<LRESULT>(copied);
}
