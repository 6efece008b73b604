// The registry: maps the 32-bit handles of host messages to the plug-in's
// objects and owns them. Entries keep registration order (shutdown frees them
// in that order); look-ups are hashed.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "frame/internal_class.h"

namespace vx {

class tRMTBlank;

class tObjectManager {
public:
    struct tObjectManagerItem {
        vx_handle_t Key;
        std::unique_ptr<tInternalClass> Object;
    };

    tObjectManager() = default;
    ~tObjectManager();
    tObjectManager(const tObjectManager&) = delete;
    tObjectManager& operator=(const tObjectManager&) = delete;

    // The entry of the handle and its index in registration order (-1: none).
    const tObjectManagerItem* FindEntry(vx_handle_t handle, std::ptrdiff_t* index = nullptr) const;
    tInternalClass* FindObject(vx_handle_t handle) const;

    // The object registered under the handle, whatever its class, or a new
    // call / connection / session registered under it. Null for a null handle.
    tInternalClass* GetCallObject(vx_handle_t handle);
    tInternalClass* GetConnectionObject(vx_handle_t handle);
    tInternalClass* GetSessionObject(vx_handle_t handle);

    // Creates a blank of the registered kind, loads the saved text, registers
    // it under a fresh handle. Null when the service id is missing or the text
    // does not load; construction errors propagate.
    tRMTBlank* CreateBlank(vx_handle_t hostHandle, vx_handle_t sessionHandle, int32_t serviceIdLow,
                           int32_t serviceIdHigh, const char* data, int32_t length);
    // The handle under which a registered blank is known to the host (0: none).
    vx_handle_t BlankHandle(const tRMTBlank* blank) const;

    // Forgets the entry without freeing its object.
    bool Remove(vx_handle_t handle);
    // Forgets the entry of exactly this object, if it has one.
    bool RemoveObject(const tInternalClass* object);
    // Forgets the entry and frees its object.
    bool Release(vx_handle_t handle);

    std::size_t Count() const { return entries_.size(); }

private:
    using Entries = std::list<tObjectManagerItem>;
    tInternalClass* Register(vx_handle_t key, std::unique_ptr<tInternalClass> object);
    std::unique_ptr<tInternalClass> Unlink(Entries::iterator it);
    vx_handle_t IssueBlankHandle();

    Entries entries_;
    std::unordered_map<vx_handle_t, Entries::iterator> byKey_;
    std::unordered_map<const tInternalClass*, Entries::iterator> byObject_;
    vx_handle_t nextBlankHandle_ = 0x40000000;
};

// The registry of the running plug-in: created by PT_Initialize, freed by
// PT_Finalize; null outside that span.
tObjectManager* ObjectManager();
void CreateObjectManager();
void DestroyObjectManager();

}  // namespace vx
