// A reference-counted object that answers QueryInterface for the interfaces
// it implements, each named by IidOf<Interface>(). An object that answers
// for more (another object's interfaces, one made on demand) overrides
// QueryOther.
#pragma once

#include "platform/win32/RefCounted.h"
#include "platform/win32/Unknwn.h"

template <class... Interfaces>
class ComObject : public RefCounted<Interfaces...> {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_INVALIDARG;
        if ((Offer<Interfaces>(riid, object) || ...))
            return S_OK;
        return QueryOther(riid, object);
    }

protected:
    // Called for an interface the object does not implement itself.
    virtual HRESULT QueryOther(REFIID riid, void** object)
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    template <class Interface>
    bool Offer(REFIID riid, void** object)
    {
        if (!IsEqualGUID(riid, IidOf<Interface>()))
            return false;
        this->AddRef();
        *object = static_cast<Interface*>(this);
        return true;
    }
};
