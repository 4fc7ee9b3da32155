// The observations of an indexed file's batches decoded ahead of the cursor, on threads of their own: each
// station reads the same as when the whole file is one batch decoded where the cursor stands, however the
// batches cut into segments, whatever the filter takes, and where some stations are too long for a slot.

#include <netcdf.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "DsgTestSupport.h"
#include "MixedObservations.h"
#include "platform/dsg/ObservationDecoder.h"

namespace {

using namespace DsgTest;
using VornDSG::ProfileFeature;

void Check(int status) {
    ASSERT_EQ(status, NC_NOERR) << nc_strerror(status);
}

// A time series whose observation j belongs to station owner[j]; its time is j but where it is missing
// (every 17th observation, and every one of station 2), and its values are made from j: a double, a packed
// short, a byte with a fill value and a text of two characters.
void WriteStations(const std::filesystem::path& path, size_t stations, const std::vector<int>& owner) {
    const size_t observations = owner.size();
    int nc, dStation, dObs, dChars, vId, vIndex, vTime, vValue, vLevel, vFlag, vCode;
    Check(nc_create(path.c_str(), NC_CLOBBER, &nc));
    Check(nc_def_dim(nc, "station", stations, &dStation));
    Check(nc_def_dim(nc, "obs", observations, &dObs));
    Check(nc_def_dim(nc, "code_len", 2, &dChars));
    const StationPositions positions = DefineStationPositions(nc, dStation);
    Check(nc_def_var(nc, "station_id", NC_INT, 1, &dStation, &vId));
    Check(nc_put_att_text(nc, vId, "cf_role", 13, "timeseries_id"));
    Check(nc_def_var(nc, "stationIndex", NC_INT, 1, &dObs, &vIndex));
    Check(nc_put_att_text(nc, vIndex, "instance_dimension", 7, "station"));
    Check(nc_def_var(nc, "time", NC_DOUBLE, 1, &dObs, &vTime));
    Check(nc_put_att_text(nc, vTime, "units", 20, "days since 2000-01-01"));
    Check(nc_def_var(nc, "value", NC_DOUBLE, 1, &dObs, &vValue));
    Check(nc_def_var(nc, "level", NC_SHORT, 1, &dObs, &vLevel));
    const float half = 0.5f;
    Check(nc_put_att_float(nc, vLevel, "scale_factor", NC_FLOAT, 1, &half));
    Check(nc_def_var(nc, "flag", NC_BYTE, 1, &dObs, &vFlag));
    const signed char fill = 7;
    Check(nc_put_att_schar(nc, vFlag, "_FillValue", NC_BYTE, 1, &fill));
    const int codeDims[] = {dObs, dChars};
    Check(nc_def_var(nc, "code", NC_CHAR, 2, codeDims, &vCode));
    Check(nc_put_att_text(nc, NC_GLOBAL, "featureType", 10, "timeSeries"));
    Check(nc_enddef(nc));
    std::vector<int> ids(stations);
    for (size_t s = 0; s < stations; ++s) ids[s] = static_cast<int>(100 + s);
    std::vector<double> time(observations), value(observations);
    std::vector<short> level(observations);
    std::vector<signed char> flag(observations);
    std::string code(observations * 2, '\0');
    for (size_t j = 0; j < observations; ++j) {
        time[j] = j % 17 == 5 || owner[j] == 2 ? NC_FILL_DOUBLE : static_cast<double>(j);
        value[j] = static_cast<double>(j);
        level[j] = static_cast<short>(j % 1000);
        flag[j] = static_cast<signed char>(j % 100);
        code[j * 2] = static_cast<char>('a' + j % 26);
        code[j * 2 + 1] = static_cast<char>('a' + j / 26 % 26);
    }
    WriteStationPositions(nc, positions, stations);
    Check(nc_put_var_int(nc, vId, ids.data()));
    Check(nc_put_var_int(nc, vIndex, owner.data()));
    Check(nc_put_var_double(nc, vTime, time.data()));
    Check(nc_put_var_double(nc, vValue, value.data()));
    Check(nc_put_var_short(nc, vLevel, level.data()));
    Check(nc_put_var_schar(nc, vFlag, flag.data()));
    Check(nc_put_var_text(nc, vCode, code.data()));
    Check(nc_close(nc));
}

std::vector<ProfileFeature> Read(const std::shared_ptr<VornDSG::DsgEntry>& entry,
                                 const VornDSG::SpatialFilter& filter, size_t budget) {
    VornDSG::DsgFeatureCursor cursor(entry, filter, budget);
    auto record = cursor.NewRecord();
    std::vector<ProfileFeature> out;
    while (cursor.Next(record)) out.push_back(dynamic_cast<const ProfileFeature&>(*record));
    return out;
}

VornDSG::SpatialFilter ObservationFilter(const WKSEnvelopeZ& envelope = WKSEnvelopeZ()) {
    return Filter({}, {"value", "level", "flag", "code"}, envelope);
}

TEST(DecodeAhead, StationsReadAsWhenDecodedWhereTheCursorStands) {
    struct Case {
        const char* what;
        size_t stations;
        std::vector<size_t> counts;  // observations per station, repeated over the stations
        size_t budget;
        bool filtered;  // only the stations at 10 to 50 degrees (lon and lat are the station's number)
    };
    const Case cases[] = {
        {"batches of many segments", 300, {120, 310, 45, 260, 0, 500}, 40'000, false},
        {"stations of one observation", 5000, {1}, 3000, false},
        {"a station longer than a slot holds, among short ones", 20, {50, 50, 50, 70'000, 50}, 71'000, false},
        {"a filter that takes some stations", 300, {120, 310, 45, 260}, 20'000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto path = dir.Path() / "stations.nc";
        // Each station's observations spread over the file, the stations taking turns.
        std::vector<std::vector<int>> rounds;
        std::vector<int> owner;
        for (size_t s = 0; s < c.stations; ++s) {
            const size_t n = c.counts[s % c.counts.size()];
            for (size_t k = 0; k < n; ++k) {
                if (rounds.size() <= k) rounds.emplace_back();
                rounds[k].push_back(static_cast<int>(s));
            }
        }
        for (const auto& round : rounds) owner.insert(owner.end(), round.begin(), round.end());
        WriteStations(path, c.stations, owner);
        auto entry = VornDSG::DsgEntry::Open(path, nullptr);
        WKSEnvelopeZ envelope;
        if (c.filtered) {
            envelope.XMin = envelope.YMin = 10;
            envelope.XMax = envelope.YMax = 50;
        }
        const auto whole = Read(entry, ObservationFilter(envelope), owner.size());
        const auto read = Read(entry, ObservationFilter(envelope), c.budget);
        ASSERT_EQ(read.size(), whole.size());
        if (c.filtered) {
            ASSERT_EQ(read.size(), 41u);
        }
        for (size_t s = 0; s < read.size(); ++s) {
            SCOPED_TRACE("station " + std::to_string(s));
            EXPECT_EQ(Num(read[s].OID()), Num(whole[s].OID()));
            EXPECT_EQ(read[s].wksProfile.X, whole[s].wksProfile.X);
            EXPECT_EQ(read[s].wksProfile.cLevels, whole[s].wksProfile.cLevels);
            ASSERT_EQ(read[s].wksProfile.levels, whole[s].wksProfile.levels);
            for (size_t v = 0; v < 4; ++v)
                EXPECT_TRUE(read[s].ObservationValues(v) == whole[s].ObservationValues(v));
        }
        // What the whole read holds is what the file holds: times with gaps, missing flags, texts.
        const auto& first = whole[c.filtered ? 0 : 1];
        ASSERT_FALSE(first.wksProfile.levels.empty());
        const size_t j = static_cast<size_t>(first.wksProfile.levels[0]);
        EXPECT_EQ(Num(first.ObservationValues(0)[0]), static_cast<double>(j));
        EXPECT_EQ(Num(first.ObservationValues(1)[0]), static_cast<double>(j % 1000) / 2);
        const std::string code{static_cast<char>('a' + j % 26), static_cast<char>('a' + j / 26 % 26)};
        EXPECT_EQ(Text(first.ObservationValues(3)[0]), code);
        if (!c.filtered) {
            EXPECT_EQ(whole[2].wksProfile.cLevels, 0);
        }
    }
}

// A cursor given up partway through a batch stops its threads before the batch's values go.
TEST(DecodeAhead, ACursorLeftPartwayEndsCleanly) {
    TempDir dir;
    const auto path = dir.Path() / "stations.nc";
    std::vector<int> owner(60'000);
    for (size_t j = 0; j < owner.size(); ++j) owner[j] = static_cast<int>(j % 200);
    WriteStations(path, 200, owner);
    auto entry = VornDSG::DsgEntry::Open(path, nullptr);
    const auto whole = Read(entry, ObservationFilter(), owner.size());
    for (size_t stop : {size_t{0}, size_t{1}, size_t{37}, size_t{150}}) {
        VornDSG::DsgFeatureCursor cursor(entry, ObservationFilter(), 10'000);
        auto record = cursor.NewRecord();
        for (size_t s = 0; s < stop; ++s) {
            ASSERT_TRUE(cursor.Next(record));
            const auto& station = dynamic_cast<const ProfileFeature&>(*record);
            EXPECT_EQ(station.wksProfile.levels, whole[s].wksProfile.levels) << "station " << s;
            EXPECT_TRUE(station.ObservationValues(0) == whole[s].ObservationValues(0)) << "station " << s;
        }
    }
}

}  // namespace

namespace {

using VornDSG::ObservationDecoder;

// Features of 1 to 700 observations over one block per variable: a time that is missing at every 11th
// element and a float value that is its element but at every 7th, which is the fill value.
struct Blocks {
    VornNetCDFDSG::NcSchema schema;
    std::unique_ptr<VornDSG::Variable> time, value;
    VornNetCDFDSG::RawBlock times, values;
    std::vector<ObservationDecoder::Item> features;

    explicit Blocks(size_t count) {
        size_t first = 0;
        for (size_t f = 0; f < count; ++f) {
            const size_t n = 1 + f * 337 % 700;
            features.push_back({f, first, n});
            first += n;
        }
        schema.dims.push_back({"obs", first, false});
        schema.vars.push_back({"time", NC_DOUBLE, {0}, {}, 0, {}, {}});
        VornNetCDFDSG::NcAttribute fill{"_FillValue", NC_FLOAT, {}, {}, {-1}};
        schema.vars.push_back({"value", NC_FLOAT, {0}, {fill}, 1, {}, {}});
        time = std::make_unique<VornDSG::Variable>(schema, 0, false);
        value = std::make_unique<VornDSG::Variable>(schema, 1, false);
        std::vector<double> t(first);
        std::vector<float> v(first);
        for (size_t j = 0; j < first; ++j) {
            t[j] = j % 11 == 3 ? std::nan("") : static_cast<double>(j);
            v[j] = j % 7 == 2 ? -1.0f : static_cast<float>(j);
        }
        Fill(times, NC_DOUBLE, t);
        Fill(values, NC_FLOAT, v);
    }
    template <typename T>
    static void Fill(VornNetCDFDSG::RawBlock& block, nc_type type, const std::vector<T>& from) {
        block.type = type;
        block.count = from.size();
        block.bytes.resize(from.size() * sizeof(T));
        std::memcpy(block.bytes.data(), from.data(), block.bytes.size());
    }
    ObservationDecoder MakeDecoder() const {
        return ObservationDecoder(*time, nullptr, nullptr, nullptr, {value.get()});
    }
    bool Start(ObservationDecoder& decoder, std::vector<ObservationDecoder::Item> items) const {
        return decoder.Start(std::move(items), {&times, &values});
    }
};

// Whether a feature's decoded values are those of its elements: the times that are there, and beside each
// its value or, at every 7th element, none.
::testing::AssertionResult HoldsFeature(const ObservationDecoder::Decoded* d,
                                        const ObservationDecoder::Item& f) {
    if (!d) return ::testing::AssertionFailure() << "feature " << f.feature << " not decoded";
    std::vector<double> times;
    for (size_t j = f.first; j < f.first + f.count; ++j) {
        if (j % 11 != 3) times.push_back(static_cast<double>(j));
    }
    if (d->coordinate != times)
        return ::testing::AssertionFailure() << "feature " << f.feature << ": times differ";
    const VornDSG::NcVariantArray& values = d->arrays.at(0);
    if (values.size() != times.size())
        return ::testing::AssertionFailure() << "feature " << f.feature << ": values";
    for (size_t k = 0; k < times.size(); ++k) {
        const size_t j = static_cast<size_t>(times[k]);
        const bool ok = j % 7 == 2 ? None(values[k]) : Num(values[k]) == static_cast<double>(j);
        if (!ok) return ::testing::AssertionFailure() << "feature " << f.feature << ": value " << k;
    }
    return ::testing::AssertionSuccess();
}

// Feature i of the items once decoded: a cursor would decode it itself rather than wait.
ObservationDecoder::Decoded* TakeDecoded(ObservationDecoder& decoder, size_t i) {
    ObservationDecoder::Decoded* d = nullptr;
    while (!(d = decoder.Take(i))) std::this_thread::yield();
    return d;
}

TEST(DecodeAhead, TheDecoderHandsOutTheFeaturesAskedFor) {
    const Blocks blocks(400);  // some 140,000 observations: many more segments than slots
    struct Case {
        const char* what;
        size_t everyItem;   // items: every feature whose number is a multiple of it
        size_t everyTaken;  // features asked for: the same of the features
    };
    const Case cases[] = {{"every feature", 1, 1},
                          {"some features passed over", 1, 3},
                          {"features not among the items are the caller's", 2, 1},
                          {"every 40th feature: few to a segment", 1, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObservationDecoder decoder = blocks.MakeDecoder();
        std::vector<ObservationDecoder::Item> items;
        for (const auto& f : blocks.features) {
            if (f.feature % c.everyItem == 0) items.push_back(f);
        }
        ASSERT_TRUE(blocks.Start(decoder, items));
        for (const auto& f : blocks.features) {
            if (f.feature % c.everyTaken != 0) continue;
            if (f.feature % c.everyItem != 0) {
                EXPECT_EQ(decoder.Take(f.feature), nullptr) << "feature " << f.feature;
            } else {
                ASSERT_TRUE(HoldsFeature(TakeDecoded(decoder, f.feature), f));
            }
        }
        EXPECT_EQ(decoder.Take(blocks.features.size()), nullptr);
    }
}

// Stopped partway, with segments decoded ahead, the decoder starts again on other values and items.
TEST(DecodeAhead, TheDecoderStartsAgainAfterAStop) {
    const Blocks blocks(400);
    ObservationDecoder decoder = blocks.MakeDecoder();
    for (const size_t from : {size_t{0}, size_t{5}, size_t{390}, size_t{0}}) {
        ASSERT_TRUE(blocks.Start(
            decoder, {blocks.features.begin() + static_cast<ptrdiff_t>(from), blocks.features.end()}));
        for (size_t f = from; f < std::min(from + 20, blocks.features.size()); ++f) {
            ASSERT_TRUE(HoldsFeature(TakeDecoded(decoder, f), blocks.features[f]));
        }
        decoder.Stop();
        EXPECT_EQ(decoder.Take(from + 20), nullptr);
    }
}

}  // namespace
