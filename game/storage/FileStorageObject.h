#pragma once
// A record that survives restarts: T's fields (its field list) as compact JSON text in the
// device's save store, under a key derived from T's simple class name.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/FieldList.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/storage/CryptoUtil.h"
#include "game/storage/JsonUtil.h"
#include "game/storage/RecordName.h"
#include "game/storage/StorageSecretKey.h"

namespace app_system {

template <class T>
class FileStorageObject {
public:
    // The built-in key's value; the key in force is StorageSecretKey::Get().
    static constexpr std::string_view SECRET_KEY = StorageSecretKey::kDefault;

    // The storage key; never part of the stored text.
    std::string FileName;

    explicit FileStorageObject(std::string_view folderPath = {})
        : FileName(CryptoUtil::SHA256Hash(RecordName<T>(), StorageSecretKey::Get())) {
        if (!folderPath.empty())
            FileName = std::string(folderPath) + (folderPath.back() == '/' ? "" : "/") + FileName;
    }
    virtual ~FileStorageObject() = default;
    FileStorageObject(const FileStorageObject&) = default;
    FileStorageObject& operator=(const FileStorageObject&) = default;

    bool IsExist() const { return engine::KeyValueStore::Default().Exists(FileName); }

    bool Save() {
        try {
            // The store logs its own failures, naming the file. It also refuses (false) while
            // the record could not be read, so "not there, save a fresh one" after a failed
            // Load() or IsExist() never writes over progress that is there.
            return engine::KeyValueStore::Default().Store(FileName, engine::ToJson(self()).dump());
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
            return false;
        }
    }

    bool Load() {
        engine::KeyValueStore& store = engine::KeyValueStore::Default();
        if (!store.Exists(FileName)) return false;
        try {
            const std::optional<std::string> text = store.Read(FileName);
            if (!text) throw std::runtime_error("the value could not be read from the save store");
            T fresh;
            JsonUtil::Populate(fresh, JsonUtil::Parse(*text));
            for (const auto& field : engine::FieldsOf<T>().fields()) field.copy(self(), fresh);
            return true;
        } catch (const std::exception& e) {
            if (IsReset()) {
                Delete();
            } else {
                engine::Log::Error("Stored " + RecordName<T>() + " record '" + FileName + "' cannot be loaded: " +
                                   e.what());
            }
            return false;
        }
    }

    void Delete() { engine::KeyValueStore::Default().Remove(FileName); }

protected:
    // True asks that a stored value which can no longer be read be deleted instead of reported.
    virtual bool IsReset() { return false; }

private:
    T& self() { return static_cast<T&>(*this); }
    const T& self() const { return static_cast<const T&>(*this); }
};

}  // namespace app_system
