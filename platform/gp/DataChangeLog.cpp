/*
 * Keeps one list of changes for the whole process behind a single mutex. Begin appends an entry
 * and returns a Record that knows only the entry's id; End marks the entry as ended, which lets
 * the next Begin succeed. Entries are not removed, so ended changes can still be looked up.
 */
#include "platform/gp/DataChangeLog.h"

#include <mutex>

#include "platform/com/ComObject.h"
#include "platform/runtime/String.h"

namespace {

std::mutex lock;
std::vector<DataChangeLog::Entry> entries;

// The caller must hold the lock, and must keep it while using the pointer, since a push_back can
// move the entries. Find does not lock by itself because std::mutex is not recursive.
DataChangeLog::Entry* Find(LONG id) {
    for (auto& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

// The caller's view of one entry of the log.
class Record final : public ComObject<Record, IDataChangeRecord> {
  public:
    // Holding the id instead of a pointer keeps the record usable after the vector grows.
    explicit Record(LONG id) : id_(id) {}
    HRESULT GetCount(LONG* count) override {
        if (count == nullptr) return E_POINTER;
        *count = closed_ ? 0 : 1;
        return S_OK;
    }
    HRESULT GetTargetPath(BSTR* path) override {
        std::lock_guard<std::mutex> hold(lock);
        const DataChangeLog::Entry* e = Find(id_);
        return String(e ? e->targetPath : std::u16string()).CopyTo(path);
    }
    HRESULT GetChangeId(LONG* id) override {
        if (id == nullptr) return E_POINTER;
        *id = id_;
        return S_OK;
    }
    HRESULT IsEnded(VARIANT_BOOL* ended) override {
        if (ended == nullptr) return E_POINTER;
        std::lock_guard<std::mutex> hold(lock);
        const DataChangeLog::Entry* e = Find(id_);
        *ended = e && e->ended ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT Close() override {
        // Closing affects only this record, whose count drops from 1 to 0. The change stays active
        // until DataChangeLog::End is called.
        closed_ = true;
        return S_OK;
    }

  private:
    LONG id_;
    bool closed_ = false;
};

}  // namespace

HRESULT DataChangeLog::Begin(std::u16string targetPath, LONG* id, IDataChangeRecord** record) {
    if (id == nullptr || record == nullptr) return E_POINTER;
    *record = nullptr;
    try {
        std::lock_guard<std::mutex> hold(lock);
        // The check and the append happen under one lock, so two threads cannot both start a
        // change.
        for (const Entry& e : entries)
            if (!e.ended) return S_FALSE;
        *id = static_cast<LONG>(entries.size()) + 1;
        entries.push_back({*id, std::move(targetPath), false});
        *record = new Record(*id);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT DataChangeLog::End(LONG id) {
    std::lock_guard<std::mutex> hold(lock);
    Entry* e = Find(id);
    // An unknown id and a second End for the same change are refused alike.
    if (e == nullptr || e->ended) return E_INVALIDARG;
    e->ended = true;
    return S_OK;
}

bool DataChangeLog::IsActive() {
    std::lock_guard<std::mutex> hold(lock);
    for (const Entry& e : entries)
        if (!e.ended) return true;
    return false;
}

std::vector<DataChangeLog::Entry> DataChangeLog::Entries() {
    std::lock_guard<std::mutex> hold(lock);
    // Returns a copy made under the lock, so the caller can read it while other threads add
    // entries.
    return entries;
}
