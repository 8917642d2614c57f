// The reference count and interface query the layer's COM-style objects
// share: one count across every interface, deletion at the last Release,
// and refusals that leave nothing behind.
#include <gtest/gtest.h>

#include "platform/win32/ComObject.h"

namespace {

// Drives one small object through two unrelated interfaces to check the shared reference counting
// and interface lookup. A query that succeeds adds a reference which the caller must release, and
// the release that brings the count to zero deletes the object. The object reports its deletion
// through a counter in the test, so the count stays readable after the object is gone.
struct IFront : IUnknown {
    virtual int Side() = 0;

protected:
    // Protected, so nobody can delete through an interface pointer; Release is the way out.
    ~IFront() = default;
};

struct IBack : IUnknown {
    virtual int Side() = 0;

protected:
    ~IBack() = default;
};

// The first three ids differ only in their last byte and the fourth only in its first field, so a
// comparison of part of an id would mix them up.
const GUID kFrontId = {0x1, 0x2, 0x3, {0, 1, 2, 3, 4, 5, 6, 7}};
const GUID kBackId = {0x1, 0x2, 0x3, {0, 1, 2, 3, 4, 5, 6, 8}};
const GUID kOtherId = {0x1, 0x2, 0x3, {0, 1, 2, 3, 4, 5, 6, 9}};
const GUID kMissingId = {0x9, 0x2, 0x3, {0, 1, 2, 3, 4, 5, 6, 7}};

}  // namespace

// These specializations must come before Card, whose base looks up the ids of its interfaces.
template <>
const GUID& IidOf<IFront>()
{
    return kFrontId;
}
template <>
const GUID& IidOf<IBack>()
{
    return kBackId;
}

namespace {

// Counts its deletions; answers kOtherId as its front, as an object that
// hands out more than it implements does.
class Card final : public ComObject<IFront, IBack> {
public:
    explicit Card(int* deletions) : mDeletions(deletions) {}

    int Side() override { return 1; }

private:
    ~Card() override { ++*mDeletions; }

    // Other ids go on to the base class, which refuses them.
    HRESULT QueryOther(REFIID riid, void** object) override
    {
        if (!IsEqualGUID(riid, kOtherId))
            return ComObject::QueryOther(riid, object);
        // The reference is taken for the caller, who releases it like one from an ordinary query.
        AddRef();
        *object = static_cast<IFront*>(this);
        return S_OK;
    }

    int* mDeletions;
};

TEST(ComObject, EveryInterfaceSharesOneCountAndTheLastReleaseDeletesOnce)
{
    int deletions = 0;
    IFront* front = new Card(&deletions);
    IBack* back = nullptr;
    ASSERT_EQ(S_OK, front->QueryInterface(kBackId, reinterpret_cast<void**>(&back)));
    ASSERT_NE(nullptr, back);
    IFront* again = nullptr;
    ASSERT_EQ(S_OK, back->QueryInterface(kFrontId, reinterpret_cast<void**>(&again)));
    EXPECT_EQ(front, again);
    // One from creation, two from the queries and this one make four.
    EXPECT_EQ(4u, back->AddRef());

    EXPECT_EQ(3u, front->Release());
    EXPECT_EQ(2u, back->Release());
    EXPECT_EQ(1u, again->Release());
    EXPECT_EQ(0, deletions);
    // The back pointer holds two references, from its query and from AddRef, so this second
    // release is the last.
    EXPECT_EQ(0u, back->Release());
    EXPECT_EQ(1, deletions);
}

TEST(ComObject, RefusedQueriesLeaveNothingAndTakeNoReference)
{
    int deletions = 0;
    IFront* front = new Card(&deletions);
    // Starting from a valid pointer shows that the refusal itself clears the output.
    void* object = front;
    EXPECT_EQ(E_NOINTERFACE, front->QueryInterface(kMissingId, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(E_INVALIDARG, front->QueryInterface(kBackId, nullptr));
    // Reaching zero with one release proves that neither refused query took a reference.
    EXPECT_EQ(0u, front->Release());
    EXPECT_EQ(1, deletions);
}

TEST(ComObject, AnObjectAnswersForMoreThroughQueryOther)
{
    int deletions = 0;
    IBack* back = new Card(&deletions);
    IFront* other = nullptr;
    ASSERT_EQ(S_OK, back->QueryInterface(kOtherId, reinterpret_cast<void**>(&other)));
    EXPECT_EQ(1, other->Side());
    EXPECT_EQ(1u, other->Release());
    EXPECT_EQ(0u, back->Release());
    EXPECT_EQ(1, deletions);
}

}  // namespace
