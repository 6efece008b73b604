#include "frame/object_manager.h"

#include "blank/rmt_blank.h"
#include "frame/host_objects.h"
#include "frame/plugin_error.h"
#include "frame/plugin_info.h"

namespace vx {

namespace {
std::unique_ptr<tObjectManager> g_registry;
}

tObjectManager* ObjectManager() { return g_registry.get(); }

void CreateObjectManager() {
    if (!g_registry) g_registry = std::make_unique<tObjectManager>();
}

void DestroyObjectManager() {
    // The registry is gone before its objects are freed, so their own
    // clean-up finds nothing to remove.
    std::unique_ptr<tObjectManager> registry = std::move(g_registry);
    registry.reset();
}

tInternalClass::~tInternalClass() {
    if (auto* registry = ObjectManager()) registry->RemoveObject(this);
}

tObjectManager::~tObjectManager() {
    while (!entries_.empty()) {
        auto object = Unlink(entries_.begin());
        try {
            object.reset();
        } catch (...) {
        }
    }
}

const tObjectManager::tObjectManagerItem* tObjectManager::FindEntry(vx_handle_t handle,
                                                                   std::ptrdiff_t* index) const {
    auto it = handle != 0 ? byKey_.find(handle) : byKey_.end();
    if (it == byKey_.end()) {
        if (index != nullptr) *index = -1;
        return nullptr;
    }
    if (index != nullptr) *index = std::distance(entries_.begin(), Entries::const_iterator(it->second));
    return &*it->second;
}

tInternalClass* tObjectManager::FindObject(vx_handle_t handle) const {
    const auto* entry = FindEntry(handle);
    return entry != nullptr ? entry->Object.get() : nullptr;
}

tInternalClass* tObjectManager::Register(vx_handle_t key, std::unique_ptr<tInternalClass> object) {
    auto* raw = object.get();
    entries_.push_back({key, std::move(object)});
    auto it = std::prev(entries_.end());
    byKey_.emplace(key, it);
    byObject_.emplace(raw, it);
    return raw;
}

std::unique_ptr<tInternalClass> tObjectManager::Unlink(Entries::iterator it) {
    auto object = std::move(it->Object);
    byKey_.erase(it->Key);
    byObject_.erase(object.get());
    entries_.erase(it);
    return object;
}

tInternalClass* tObjectManager::GetCallObject(vx_handle_t handle) {
    if (handle == 0) return nullptr;
    if (auto* found = FindObject(handle)) return found;
    return Register(handle, std::make_unique<tRMTCall>(handle));
}

tInternalClass* tObjectManager::GetConnectionObject(vx_handle_t handle) {
    if (handle == 0) return nullptr;
    if (auto* found = FindObject(handle)) return found;
    return Register(handle, std::make_unique<tRMTConn>(handle));
}

tInternalClass* tObjectManager::GetSessionObject(vx_handle_t handle) {
    if (handle == 0) return nullptr;
    if (auto* found = FindObject(handle)) return found;
    return Register(handle, std::make_unique<tRMTSession>(handle));
}

vx_handle_t tObjectManager::IssueBlankHandle() {
    // Non-zero, unique among live entries, never handed out twice.
    do {
        ++nextBlankHandle_;
    } while (nextBlankHandle_ == 0 || byKey_.count(nextBlankHandle_) != 0);
    return nextBlankHandle_;
}

tRMTBlank* tObjectManager::CreateBlank(vx_handle_t hostHandle, vx_handle_t sessionHandle,
                                       int32_t serviceIdLow, int32_t serviceIdHigh,
                                       const char* data, int32_t length) {
    const tBlankClass* kind = PluginInfo().BlankClass;
    if (kind == nullptr) throw PluginError("no blank kind registered");
    std::unique_ptr<tRMTBlank> blank = kind->Create(hostHandle, sessionHandle, serviceIdLow, serviceIdHigh);
    if (!blank) return nullptr;
    if ((serviceIdLow == -1 && serviceIdHigh == -1) || !blank->LoadSavedData(data, length)) return nullptr;
    auto* raw = blank.get();
    Register(IssueBlankHandle(), std::move(blank));
    raw->AfterCreate(data != nullptr);
    raw->SetServiceId(-1, -1);
    return raw;
}

vx_handle_t tObjectManager::BlankHandle(const tRMTBlank* blank) const {
    auto it = byObject_.find(blank);
    return it != byObject_.end() ? it->second->Key : 0;
}

bool tObjectManager::Remove(vx_handle_t handle) {
    auto it = handle != 0 ? byKey_.find(handle) : byKey_.end();
    if (it == byKey_.end()) return false;
    Unlink(it->second).release();  // the object lives on with whoever frees it
    return true;
}

bool tObjectManager::RemoveObject(const tInternalClass* object) {
    auto it = byObject_.find(object);
    if (it == byObject_.end()) return false;
    Unlink(it->second).release();
    return true;
}

bool tObjectManager::Release(vx_handle_t handle) {
    auto it = handle != 0 ? byKey_.find(handle) : byKey_.end();
    if (it == byKey_.end()) return false;
    auto object = Unlink(it->second);
    try {
        object.reset();
    } catch (...) {
    }
    return true;
}

}  // namespace vx
