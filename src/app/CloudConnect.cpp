/*
 * Moves whole objects between the game and one storage client, which Initialize puts in place and
 * the requests await. A download reports through callbacks, an upload through its returned bool.
 * Both leave their outcome in m_lastError, which is shared, so it tells of whichever request ended
 * last.
 */
#include "app/CloudConnect.h"

#include <algorithm>

#include "data/Settings.h"
#include "engine/base/Log.h"
#include "engine/net/Storage.h"
#include "engine/tasks/Invoke.h"

namespace kw {

CloudConnect::CloudConnect() = default;
CloudConnect::~CloudConnect() = default;

void CloudConnect::Initialize(const Settings& _settings) {
    Initialize(engine::Storage::Create(_settings.StorageConfig()), _settings.Region(),
               _settings.BucketName());
}

void CloudConnect::Initialize(std::unique_ptr<engine::Storage> _storage, std::string _region,
                              std::string _bucket) {
    m_client = std::move(_storage);
    m_region = std::move(_region);
    m_bucket = std::move(_bucket);
}

std::string CloudConnect::Describe() const {
    return m_client ? m_client->Describe() : "";
}

// The parameters are taken by value so that the coroutine owns them across the await; the progress
// lambda refers to these copies. m_lastError is set before a callback runs, so a handler can
// already read it.
engine::Task<> CloudConnect::GetBytes(std::string _fileName,
                                      std::function<void(std::string)> _successed,
                                      std::function<void()> _failed,
                                      std::function<void(float)> _progress,
                                      std::optional<std::int64_t> _expectedSize) {
    if (!m_client) {
        m_lastError = _fileName + ": no storage is set up";
        engine::Log::Info("connect error! : " + m_lastError);
        engine::Invoke(_failed);
        co_return;
    }
    bool lengthWritten = false;
    engine::StorageProgress progress = [&lengthWritten, &_progress, &_expectedSize](
                                           std::int64_t _received, std::int64_t _total) {
        if (_total >= 0 && !lengthWritten) {
            lengthWritten = true;
            engine::Log::Info("length = " + std::to_string(_total));
        }
        // A total that is zero or negative gives way to the expected size. With a total of -1, 200
        // bytes expected and 50 received, the fraction is 0.25; with neither size known, nothing
        // is reported until the final 1.
        const std::int64_t total = _total > 0 ? _total : _expectedSize.value_or(0);
        if (_progress && total > 0) {
            _progress(static_cast<float>(std::min<double>(
                1.0, static_cast<double>(_received) / static_cast<double>(total))));
        }
    };
    engine::StorageResult result = co_await m_client->Get(_fileName, progress);
    // A wrong size is turned into an ordinary failure here, so it takes the same path below as a
    // failed transfer and _successed never sees the bytes.
    if (result.ok && _expectedSize &&
        static_cast<std::int64_t>(result.bytes.size()) != *_expectedSize) {
        result.ok = false;
        result.error = _fileName + ": " + std::to_string(result.bytes.size()) +
                       " bytes arrived, the version record says " + std::to_string(*_expectedSize);
    }
    if (!result.ok) {
        m_lastError = result.error;
        engine::Log::Info("connect error! : " + m_lastError);
        engine::Invoke(_failed);
        co_return;
    }
    m_lastError.clear();
    engine::Invoke(_progress, 1.0f);
    engine::Log::Info(_fileName + ":response = " + std::to_string(result.bytes.size()));
    // The bytes are moved out, which is why their size is logged first.
    engine::Invoke(_successed, std::move(result.bytes));
}

engine::Task<bool> CloudConnect::PutBytes(std::string _fileName, std::string _bytes) {
    if (!m_client) {
        m_lastError = _fileName + ": no storage is set up";
        co_return false;
    }
    // Nothing is logged or called back here; a failure shows only in the result and m_lastError.
    const engine::StorageResult result = co_await m_client->Put(_fileName, std::move(_bytes));
    m_lastError = result.ok ? "" : result.error;
    co_return result.ok;
}

}  // namespace kw
