// Which place each package comes from, and how far the downloads have got.
#include "app/GeneralRoot.h"
#include "app/Splash.h"
#include "engine/text/Format.h"

namespace kw {

namespace {

using AssetType = Splash::AssetInfo::AssetType;
using PathType = Splash::AssetInfo::PathType;
// Decide walks this array, so its order is the order of the returned list.
constexpr AssetType kAssetTypes[] = {AssetType::Bundle, AssetType::Master, AssetType::SS,
                                     AssetType::Sound};

}  // namespace

const char* Splash::PackageName(AssetType _type) {
    switch (_type) {
        case AssetType::Bundle:
            return GeneralRoot::kBundleDataName;
        case AssetType::Master:
            return GeneralRoot::kMasterDataName;
        case AssetType::SS:
            return GeneralRoot::kSSDataName;
        case AssetType::Sound:
            return GeneralRoot::kSoundDataName;
    }
    // Reached only by a value outside the four enumerators, which gets an empty name instead of
    // running off the end of the function.
    return "";
}

// The result refers into _record, which must outlive it and must hold the requested entry, as the
// pointer is dereferenced unchecked. Sound leaves the switch so that every path ends in a return.
const VersionData::Data& Splash::Record(const VersionData& _record, AssetType _type) {
    switch (_type) {
        case AssetType::Bundle:
            return *_record.BundleData();
        case AssetType::Master:
            return *_record.MasterData();
        case AssetType::SS:
            return *_record.SSData();
        case AssetType::Sound:
            break;
    }
    return *_record.SoundData();
}

// On equal versions the shipped package wins. With cached 5, local 5 and server 5 the answer is
// Local; with cached 7, local 5 and server 6 it is Cache. Without a cached record, local 5 against
// server 6 gives Server.
Splash::AssetInfo Splash::Choose(AssetType _type, const VersionData::Data* _cached,
                                 const VersionData::Data& _local,
                                 const VersionData::Data& _server) {
    if (_cached == nullptr) {
        if (_local.Version() >= _server.Version()) {
            return AssetInfo(_type, PathType::Local, _local.DataSize());
        }
        return AssetInfo(_type, PathType::Server, _server.DataSize());
    }
    if (_cached->Version() >= _server.Version()) {
        if (_local.Version() < _cached->Version()) {
            return AssetInfo(_type, PathType::Cache, _cached->DataSize());
        }
        return AssetInfo(_type, PathType::Local, _local.DataSize());
    }
    return AssetInfo(_type, PathType::Server, _server.DataSize());
}

std::vector<Splash::AssetInfo> Splash::Decide(const VersionData* _cached, const VersionData& _local,
                                              const VersionData& _server, int64_t* _totalSize) {
    std::vector<AssetInfo> infos;
    int64_t total = 0;
    for (const AssetType type : kAssetTypes) {
        const AssetInfo info = Choose(type, _cached != nullptr ? &Record(*_cached, type) : nullptr,
                                      Record(_local, type), Record(_server, type));
        // Only packages from the storage add to the total; the sizes of Cache and Local entries
        // are carried in the list but cost no download.
        if (info.m_pathType == PathType::Server) {
            total += info.m_downloadSize;
        }
        infos.push_back(info);
    }
    *_totalSize = total;
    return infos;
}

// Leaves m_done untouched, so it can be called repeatedly for one package. With a total of 1000,
// 400 done and a 200-byte package at 0.5, it gives (99 + 400) / 1000 = 0.499.
double Splash::Progress::During(double _fraction, int64_t _size) const {
    if (m_total <= 0) {
        return 0.0;
    }
    return (_fraction * 0.99 * static_cast<double>(_size) + static_cast<double>(m_done)) /
           static_cast<double>(m_total);
}

// Call once per finished package, since each call adds the full size. Continuing that example,
// Complete(200) gives 600 / 1000 = 0.6.
double Splash::Progress::Complete(int64_t _size) {
    m_done += _size;
    return m_total > 0 ? static_cast<double>(m_done) / static_cast<double>(m_total) : 0.0;
}

std::string Splash::Progress::Label(double _fraction) {
    return engine::Format("{0:f2}%", _fraction * 100.0);
}

// The cast drops the fraction: 0.499 * 848 = 423.152 becomes 423.
int Splash::Progress::GaugeValue(double _fraction) {
    return static_cast<int>(_fraction * kGaugeValueSize);
}

}  // namespace kw
