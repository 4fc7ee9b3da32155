#pragma once
// Observation variables of every width the reader decodes, beside text of both kinds, for the files of the
// window and batch tests. At the observation of position j in the file: "level" (short, scale factor 0.5)
// holds j % 1000, "flag" (byte) j % 100, "code" (char, 3 long) two letters made from j and "label" (string)
// "L" and j; "time" (days since 2000-01-01) is given by the test. Station s lies at longitude and latitude s.

#include <netcdf.h>

#include <string>
#include <vector>

#include "DsgTestSupport.h"

namespace DsgTest {

struct StationPositions {
    int lon = -1, lat = -1;
};

// Defines "lon" and "lat" along dimension `station` in define mode.
inline StationPositions DefineStationPositions(int nc, int station) {
    StationPositions v;
    EXPECT_EQ(nc_def_var(nc, "lon", NC_DOUBLE, 1, &station, &v.lon), NC_NOERR);
    EXPECT_EQ(nc_put_att_text(nc, v.lon, "units", 12, "degrees_east"), NC_NOERR);
    EXPECT_EQ(nc_def_var(nc, "lat", NC_DOUBLE, 1, &station, &v.lat), NC_NOERR);
    EXPECT_EQ(nc_put_att_text(nc, v.lat, "units", 13, "degrees_north"), NC_NOERR);
    return v;
}

// Writes the positions of `stations` stations in data mode.
inline void WriteStationPositions(int nc, const StationPositions& v, size_t stations) {
    std::vector<double> xy(stations);
    for (size_t s = 0; s < stations; ++s) xy[s] = static_cast<double>(s);
    EXPECT_EQ(nc_put_var_double(nc, v.lon, xy.data()), NC_NOERR);
    EXPECT_EQ(nc_put_var_double(nc, v.lat, xy.data()), NC_NOERR);
}

struct MixedObservations {
    int time = -1, level = -1, flag = -1, code = -1, label = -1;
};

// Defines the five variables along dimension `obs` (and the dimension "code_len") in define mode.
inline MixedObservations DefineMixedObservations(int nc, int obs) {
    MixedObservations v;
    int chars = -1;
    EXPECT_EQ(nc_def_dim(nc, "code_len", 3, &chars), NC_NOERR);
    EXPECT_EQ(nc_def_var(nc, "time", NC_DOUBLE, 1, &obs, &v.time), NC_NOERR);
    EXPECT_EQ(nc_put_att_text(nc, v.time, "units", 20, "days since 2000-01-01"), NC_NOERR);
    EXPECT_EQ(nc_def_var(nc, "level", NC_SHORT, 1, &obs, &v.level), NC_NOERR);
    const float half = 0.5f;
    EXPECT_EQ(nc_put_att_float(nc, v.level, "scale_factor", NC_FLOAT, 1, &half), NC_NOERR);
    EXPECT_EQ(nc_def_var(nc, "flag", NC_BYTE, 1, &obs, &v.flag), NC_NOERR);
    const int codeDims[] = {obs, chars};
    EXPECT_EQ(nc_def_var(nc, "code", NC_CHAR, 2, codeDims, &v.code), NC_NOERR);
    EXPECT_EQ(nc_def_var(nc, "label", NC_STRING, 1, &obs, &v.label), NC_NOERR);
    return v;
}

// Writes the variables' values in data mode, one time per observation.
inline void WriteMixedObservations(int nc, const MixedObservations& v, const std::vector<double>& time) {
    const size_t observations = time.size();
    std::vector<short> level(observations);
    std::vector<signed char> flag(observations);
    std::string code(observations * 3, '\0');
    std::vector<std::string> labels(observations);
    std::vector<const char*> labelPointers(observations);
    for (size_t j = 0; j < observations; ++j) {
        level[j] = static_cast<short>(j % 1000);
        flag[j] = static_cast<signed char>(j % 100);
        code[j * 3] = static_cast<char>('a' + j % 26);
        code[j * 3 + 1] = static_cast<char>('a' + j / 26 % 26);
        labels[j] = "L" + std::to_string(j);
        labelPointers[j] = labels[j].c_str();
    }
    EXPECT_EQ(nc_put_var_double(nc, v.time, time.data()), NC_NOERR);
    EXPECT_EQ(nc_put_var_short(nc, v.level, level.data()), NC_NOERR);
    EXPECT_EQ(nc_put_var_schar(nc, v.flag, flag.data()), NC_NOERR);
    EXPECT_EQ(nc_put_var_text(nc, v.code, code.data()), NC_NOERR);
    EXPECT_EQ(nc_put_var_string(nc, v.label, labelPointers.data()), NC_NOERR);
}

// Whether slot k of a station read with the observation variables level, flag, code and label, in that
// order, holds the values of the observation at position j.
inline ::testing::AssertionResult HoldsMixedValues(const VornDSG::ProfileFeature& feature, size_t k,
                                                   size_t j) {
    const std::string code{static_cast<char>('a' + j % 26), static_cast<char>('a' + j / 26 % 26)};
    const double level = Num(feature.ObservationValues(0)[k]), flag = Num(feature.ObservationValues(1)[k]);
    const std::string shownCode = Text(feature.ObservationValues(2)[k]);
    const std::string label = Text(feature.ObservationValues(3)[k]);
    if (level == static_cast<double>(j % 1000) / 2 && flag == static_cast<double>(j % 100) &&
        shownCode == code && label == "L" + std::to_string(j))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "slot " << k << " of position " << j << " holds level " << level << ", flag " << flag
           << ", code \"" << shownCode << "\", label \"" << label << "\"";
}

}  // namespace DsgTest
