/*
 * Works out how a netCDF schema lays out its sampling features, looking only at dimensions and
 * attributes and reading no data values. Detect builds a short-lived Detector that fills one
 * DsgLayout in three steps, and their order matters: the structure step fixes the representation
 * and dimensions, the coordinate step matches variables against those dimensions, and the
 * classification step sorts what is left into per-feature and per-observation data. A step that
 * can't find what it needs throws with the file's name, so a returned layout has x and y set. The
 * DsgLayout methods at the end answer shape questions from the dimensions found, and the last step
 * relies on them.
 */
#include "platform/dsg/DsgLayout.h"

#include <algorithm>
#include <sstream>

#include "platform/dsg/DsgException.h"
#include "platform/dsg/UnitSystem.h"
#include "platform/runtime/CfTime.h"

namespace VornNetCDFDSG {
namespace {

using VornDSG::eFeatureType;

// Matches without regard to case but otherwise in full. An absent attribute that reads as empty
// text matches none of the lists used here, since no option is empty.
bool OneOf(const std::string& value, std::initializer_list<const char*> options) {
    for (const char* o : options) {
        if (EqualsNoCase(value, o)) return true;
    }
    return false;
}

// Either attribute is enough, so a variable with units "degrees_north" and no standard_name still
// counts as a latitude.
bool IsLat(const NcVariableInfo& v) {
    return OneOf(v.AttText("units"),
                 {"degrees_north", "degree_north", "degree_N", "degrees_N", "degreeN", "degreesN"}) ||
           OneOf(v.AttText("standard_name"), {"latitude"});
}

bool IsLon(const NcVariableInfo& v) {
    return OneOf(v.AttText("units"),
                 {"degrees_east", "degree_east", "degree_E", "degrees_E", "degreeE", "degreesE"}) ||
           OneOf(v.AttText("standard_name"), {"longitude"});
}

// An axis of "X" alone is ambiguous, because longitudes carry it too. A variable with axis "X" and
// units "degrees_east" is therefore turned away here and left to IsLon.
bool IsProjX(const NcVariableInfo& v) {
    return OneOf(v.AttText("standard_name"), {"projection_x_coordinate"}) ||
           (OneOf(v.AttText("axis"), {"X"}) && !IsLon(v));
}

bool IsProjY(const NcVariableInfo& v) {
    return OneOf(v.AttText("standard_name"), {"projection_y_coordinate"}) ||
           (OneOf(v.AttText("axis"), {"Y"}) && !IsLat(v));
}

// Any one of the three marks is enough. Since units count too, a data variable whose values are
// times also passes; the candidate order and the dimension test in Pick decide between such
// variables.
bool IsTime(const NcVariableInfo& v) {
    return OneOf(v.AttText("standard_name"), {"time"}) || OneOf(v.AttText("axis"), {"T"}) ||
           CfTime::IsTimeUnits(v.AttText("units"));
}

bool IsMarkedZ(const NcVariableInfo& v) {
    return OneOf(v.AttText("axis"), {"Z"}) || OneOf(v.AttText("positive"), {"up", "down"}) ||
           OneOf(v.AttText("standard_name"),
                 {"altitude", "height", "depth", "air_pressure", "height_above_mean_sea_level",
                  "height_above_reference_ellipsoid", "height_above_geoid", "depth_below_geoid",
                  "sea_water_pressure", "surface_altitude", "station_altitude"});
}

// Units of pressure identify a vertical coordinate too; a variable marked as one is preferred.
bool IsPressureZ(const NcVariableInfo& v) {
    return VornDSG::UnitSystem::IsPressure(v.AttText("units"));
}

bool IsZ(const NcVariableInfo& v) {
    return IsMarkedZ(v) || IsPressureZ(v);
}

// Keeps text variables out of the coordinate and ragged roles, for instance a char variable of
// formatted times that carries standard_name "time".
bool IsNumeric(const NcVariableInfo& v) {
    return v.type != NC_CHAR && v.type != NC_STRING;
}

// Holds references to the schema and the file text, so both must outlive it. Detect uses it as a
// temporary within one expression, and Run hands the layout back by value.
class Detector {
  public:
    Detector(const NcSchema& schema, const std::string& file) : s_(schema), file_(file) {}

    [[noreturn]] void Fail(const std::string& cause) const { throw VornDSG::Exception(file_, cause); }

    DsgLayout Run();

  private:
    std::vector<int> Candidates() const;
    // Takes the role as a plain function pointer, so the Is... tests above can be passed directly;
    // a capturing lambda would not convert.
    int Pick(bool (*role)(const NcVariableInfo&), const std::vector<std::vector<int>>& dimOptions) const;
    int PickZ(const std::vector<std::vector<int>>& dimOptions) const;
    std::string DimText(int dim) const { return dim < 0 ? std::string("(none)") : s_.dims[dim].name; }
    void FindStructure();
    void FindCoordinates();
    void ClassifyVariables();

    const NcSchema& s_;
    const std::string& file_;
    DsgLayout L_;
};

// Returns variable indexes in order of preference, each once: those named in a "coordinates"
// attribute, then variables named after their own single dimension, then the rest in file order.
// Callers take the first that fits, so changing this order changes which variable wins when
// several share a role.
std::vector<int> Detector::Candidates() const {
    std::vector<int> order;
    // The linear search drops repeats, so a variable keeps its earliest and best place. The test
    // for v >= 0 skips names that FindVar did not resolve, such as a "coordinates" entry naming a
    // variable the file lacks.
    auto add = [&](int v) {
        if (v >= 0 && std::find(order.begin(), order.end(), v) == order.end()) order.push_back(v);
    };
    for (const NcVariableInfo& var : s_.vars) {
        std::istringstream names(var.AttText("coordinates"));
        std::string name;
        while (names >> name) add(s_.FindVar(name));
    }
    for (size_t i = 0; i < s_.vars.size(); ++i) {
        const NcVariableInfo& var = s_.vars[i];
        if (var.dims.size() == 1 && s_.dims[var.dims[0]].name == var.name) add(static_cast<int>(i));
    }
    for (size_t i = 0; i < s_.vars.size(); ++i) add(static_cast<int>(i));
    // Structure variables are never coordinates.
    std::erase_if(order, [&](int v) {
        const NcVariableInfo& var = s_.vars[v];
        return var.Att("cf_role") || var.Att("sample_dimension") || var.Att("instance_dimension") ||
               var.Att("grid_mapping_name");
    });
    return order;
}

// Returns the first candidate that is numeric, plays the role and has exactly one of the allowed
// dimension lists, in the same order; -1 if none does. Candidates form the outer loop, so their
// order outranks the order of dimOptions. An empty list in dimOptions matches scalar variables.
int Detector::Pick(bool (*role)(const NcVariableInfo&),
                   const std::vector<std::vector<int>>& dimOptions) const {
    for (int v : Candidates()) {
        const NcVariableInfo& var = s_.vars[v];
        if (!IsNumeric(var) || !role(var)) continue;
        for (const std::vector<int>& dims : dimOptions) {
            if (var.dims == dims) return v;
        }
    }
    return -1;
}

// Makes two full passes, so a marked vertical coordinate wins even when a variable with only
// pressure units comes earlier among the candidates.
int Detector::PickZ(const std::vector<std::vector<int>>& dimOptions) const {
    const int marked = Pick(IsMarkedZ, dimOptions);
    return marked >= 0 ? marked : Pick(IsPressureZ, dimOptions);
}

void Detector::FindStructure() {
    for (size_t i = 0; i < s_.vars.size(); ++i) {
        const NcVariableInfo& var = s_.vars[i];
        // The first variable with each attribute is kept; later ones do not replace it.
        if (L_.countVar < 0 && var.Att("sample_dimension")) L_.countVar = static_cast<int>(i);
        if (L_.indexVar < 0 && var.Att("instance_dimension")) L_.indexVar = static_cast<int>(i);
    }
    const char* wantedRole = L_.featureType == VornDSG::eTimeSeries ? "timeseries_id"
                             : L_.featureType == VornDSG::eProfile  ? "profile_id"
                                                                    : "trajectory_id";
    // The role that fits the feature type ends the search, while any other known role is only a
    // fallback. In a trajectory file where a "profile_id" variable precedes a "trajectory_id" one,
    // idVar is first set to the former and then replaced by the latter. Point files skip the loop
    // and keep idVar at -1.
    for (size_t i = 0; i < s_.vars.size() && L_.featureType != VornDSG::ePoint; ++i) {
        const std::string role = s_.vars[i].AttText("cf_role");
        if (EqualsNoCase(role, wantedRole)) {
            L_.idVar = static_cast<int>(i);
            break;
        }
        if (L_.idVar < 0 && OneOf(role, {"timeseries_id", "profile_id", "trajectory_id"})) {
            L_.idVar = static_cast<int>(i);
        }
    }
    if (L_.featureType == VornDSG::ePoint) {
        L_.representation = Representation::Point;
        int lat = -1;
        for (int v : Candidates()) {
            if ((IsLat(s_.vars[v]) || IsProjY(s_.vars[v])) && s_.vars[v].dims.size() == 1) {
                lat = v;
                break;
            }
        }
        if (lat < 0) Fail("point file has no latitude (or projection y) coordinate along one dimension");
        // Each point is its own instance, so both dimensions are the same one. The early return
        // below is needed because the check at the end of this method rejects equal dimensions.
        L_.obsDim = L_.instanceDim = s_.vars[lat].dims[0];
        L_.instanceCount = s_.DimLength(L_.obsDim);
        return;
    }
    // The count variable is tested first, so a file that has both a count and an index variable is
    // taken as contiguous ragged.
    if (L_.countVar >= 0) {
        const NcVariableInfo& count = s_.vars[L_.countVar];
        if (count.dims.size() != 1 || !IsNumeric(count))
            Fail("ragged count variable " + count.name + " is not 1-D");
        L_.representation = Representation::ContiguousRagged;
        // The count variable lies along the instance dimension and names the observation dimension
        // in its attribute. The index variable in the next branch is the other way round: it lies
        // along the observations and names the instances.
        L_.instanceDim = count.dims[0];
        const std::string sample = count.AttText("sample_dimension");
        L_.obsDim = s_.FindDim(sample);
        if (L_.obsDim < 0) Fail("sample_dimension \"" + sample + "\" of " + count.name + " is no dimension");
    } else if (L_.indexVar >= 0) {
        const NcVariableInfo& index = s_.vars[L_.indexVar];
        if (index.dims.size() != 1 || !IsNumeric(index))
            Fail("ragged index variable " + index.name + " is not 1-D");
        L_.representation = Representation::IndexedRagged;
        L_.obsDim = index.dims[0];
        const std::string instance = index.AttText("instance_dimension");
        L_.instanceDim = s_.FindDim(instance);
        if (L_.instanceDim < 0)
            Fail("instance_dimension \"" + instance + "\" of " + index.name + " is no dimension");
    } else {
        // Multidimensional or a single instance: the identifier (or the position) tells the instance
        // dimension, the observation coordinate the observation dimension.
        if (L_.idVar >= 0) {
            const NcVariableInfo& id = s_.vars[L_.idVar];
            // A char identifier's last dimension is its string length. An id(station, strlen)
            // leaves {station}, while an id(strlen) leaves nothing and so means a single instance.
            // The emptiness test keeps end() - 1 valid for a scalar char.
            const bool charId = id.type == NC_CHAR && !id.dims.empty();
            const std::vector<int> idDims =
                charId ? std::vector<int>(id.dims.begin(), id.dims.end() - 1) : id.dims;
            if (idDims.size() > 1) Fail("identifier variable " + id.name + " has more than one dimension");
            L_.instanceDim = idDims.empty() ? -1 : idDims[0];
        } else {
            int lat = -1;
            for (int v : Candidates()) {
                if (IsLat(s_.vars[v]) || IsProjY(s_.vars[v])) {
                    lat = v;
                    break;
                }
            }
            if (lat < 0) Fail("no latitude (or projection y) coordinate");
            const std::vector<int>& dims = s_.vars[lat].dims;
            // Without an identifier, the rank of the position tells the instances apart. A
            // trajectory's position varies along its observations, so lat(traj, obs) gives traj as
            // the instance dimension and lat(obs) a single trajectory. For stations and profiles,
            // lat(station) gives station and a scalar lat a single instance.
            const size_t instanceLevelRank = L_.featureType == VornDSG::eTrajectory ? 2 : 1;
            L_.instanceDim = dims.size() == instanceLevelRank ? dims[0] : -1;
        }
        bool (*obsRole)(const NcVariableInfo&) = L_.featureType == VornDSG::eProfile ? IsZ : IsTime;
        const char* obsName = L_.featureType == VornDSG::eProfile ? "vertical" : "time";
        for (int v : Candidates()) {
            const NcVariableInfo& var = s_.vars[v];
            if (!IsNumeric(var) || !obsRole(var)) continue;
            // With instance dimension station, time(station, obs) means each station has its own
            // times, hence Incomplete with obs as the observation dimension. A time(time) falls to
            // the next test and gives Orthogonal, one axis shared by all stations. The first
            // candidate of either shape ends the search.
            if (L_.instanceDim >= 0 && var.dims.size() == 2 && var.dims[0] == L_.instanceDim) {
                L_.representation = Representation::Incomplete;
                L_.obsDim = var.dims[1];
                break;
            }
            // With no instance dimension instanceDim is -1, which no real dimension index equals,
            // so any one-dimensional candidate passes and the result is SingleInstance.
            if (var.dims.size() == 1 && var.dims[0] != L_.instanceDim) {
                L_.representation =
                    L_.instanceDim >= 0 ? Representation::Orthogonal : Representation::SingleInstance;
                L_.obsDim = var.dims[0];
                break;
            }
        }
        if (L_.obsDim < 0) {
            Fail(std::string("no ") + obsName +
                 " coordinate along an observation dimension (instance dimension " + DimText(L_.instanceDim) +
                 ")");
        }
    }
    if (L_.instanceDim == L_.obsDim) Fail("instance and observation dimensions are the same");
    L_.instanceCount = L_.instanceDim >= 0 ? s_.DimLength(L_.instanceDim) : 1;
}

void Detector::FindCoordinates() {
    // For a single instance this list is empty, so the per-feature coordinates are looked for
    // among scalar variables.
    const std::vector<int> inst = L_.instanceDim >= 0 ? std::vector<int>{L_.instanceDim} : std::vector<int>{};
    std::vector<std::vector<int>> instOpts{inst};
    std::vector<std::vector<int>> obsOpts;
    switch (L_.representation) {
        case Representation::Point:
            instOpts = obsOpts = {{L_.obsDim}};
            break;
        case Representation::Incomplete:
            // Both orders of the two dimensions are accepted, so code that reads these variables
            // has to check which dimension comes first.
            obsOpts = {{L_.instanceDim, L_.obsDim}, {L_.obsDim, L_.instanceDim}};
            break;
        case Representation::Orthogonal:
            obsOpts = {{L_.obsDim}, {L_.instanceDim, L_.obsDim}, {L_.obsDim, L_.instanceDim}};
            break;
        default:
            obsOpts = {{L_.obsDim}};
            break;
    }
    const bool trajectory = L_.featureType == VornDSG::eTrajectory;
    // A trajectory moves, so its x and y have a value per observation; the other types have one
    // position per feature. For points the two option lists are equal.
    const auto& xyOpts = trajectory ? obsOpts : instOpts;
    L_.xVar = Pick(IsLon, xyOpts);
    L_.yVar = Pick(IsLat, xyOpts);
    // Longitude and latitude are taken only as a pair. If either is missing, both are picked again
    // as projection coordinates, so a longitude is not combined with a projection y by accident of
    // one failed search.
    if (L_.xVar < 0 || L_.yVar < 0) {
        const int px = Pick(IsProjX, xyOpts), py = Pick(IsProjY, xyOpts);
        if (px < 0 || py < 0) {
            Fail(std::string("no latitude and longitude (or projection x and y) coordinates along the ") +
                 (trajectory || L_.featureType == VornDSG::ePoint ? "observation" : "instance") +
                 " dimension");
        }
        L_.xVar = px;
        L_.yVar = py;
        L_.geographic = false;
    }
    // Time and height swap places between the types: a station has one height and many times, a
    // profile one time and many heights. Only the coordinate that runs along the observations is
    // required; the other may stay -1. Points require neither.
    switch (L_.featureType) {
        case VornDSG::ePoint:
            L_.zVar = PickZ(obsOpts);
            L_.tVar = Pick(IsTime, obsOpts);
            break;
        case VornDSG::eTimeSeries:
            L_.zVar = PickZ(instOpts);
            L_.tVar = Pick(IsTime, obsOpts);
            if (L_.tVar < 0) Fail("time series has no time coordinate along its observations");
            break;
        case VornDSG::eProfile:
            L_.zVar = PickZ(obsOpts);
            L_.tVar = Pick(IsTime, instOpts);
            if (L_.zVar < 0) Fail("profile has no vertical coordinate along its observations");
            break;
        default:
            L_.zVar = PickZ(obsOpts);
            L_.tVar = Pick(IsTime, obsOpts);
            if (L_.tVar < 0) Fail("trajectory has no time coordinate along its observations");
            break;
    }
}

void Detector::ClassifyVariables() {
    // Variables that describe others or hold the file's structure rather than data: grid mappings,
    // platforms, instruments, geometry containers and their node counts, ragged counts and indexes.
    std::vector<bool> notData(s_.vars.size(), false);
    // This pass must finish before variables are sorted below, because a reference may point to a
    // variable that stands earlier in the file than the one naming it.
    for (size_t i = 0; i < s_.vars.size(); ++i) {
        const NcVariableInfo& var = s_.vars[i];
        if (var.Att("grid_mapping_name") || var.Att("geometry_type") || var.Att("sample_dimension") ||
            var.Att("instance_dimension")) {
            notData[i] = true;
        }
        for (const char* reference :
             {"platform", "instrument", "geometry", "node_count", "part_node_count"}) {
            std::istringstream names(var.AttText(reference));
            std::string name;
            while (names >> name) {
                if (const int v = s_.FindVar(name); v >= 0) notData[v] = true;
            }
        }
        const std::string ref = var.AttText("grid_mapping");
        if (ref.empty()) continue;
        std::istringstream words(ref);
        std::string word;
        words >> word;  // the first name (the extended "crs: x y" form names the mapping first too)
        if (!word.empty() && word.back() == ':') word.pop_back();
        const int gm = s_.FindVar(word);
        if (gm >= 0) {
            notData[gm] = true;
            // The first mapping found is kept unless the x or y variable names one, which then
            // takes over. If temperature names "crs_a" and the y variable later names "crs_b", the
            // layout ends with "crs_b".
            if (L_.gridMappingVar < 0 || static_cast<int>(i) == L_.yVar || static_cast<int>(i) == L_.xVar) {
                L_.gridMappingVar = gm;
            }
        }
    }
    // Reached when no variable refers to a mapping that exists; the first variable that describes
    // one is then used.
    if (L_.gridMappingVar < 0) {
        for (size_t i = 0; i < s_.vars.size(); ++i) {
            if (s_.vars[i].Att("grid_mapping_name")) {
                L_.gridMappingVar = static_cast<int>(i);
                break;
            }
        }
    }
    for (size_t i = 0; i < s_.vars.size(); ++i) {
        const int v = static_cast<int>(i);
        if (v == L_.idVar || v == L_.xVar || v == L_.yVar || v == L_.zVar || v == L_.tVar ||
            v == L_.countVar || v == L_.indexVar || notData[i] || s_.vars[i].Att("cf_role")) {
            continue;
        }
        // Point files gather their data here, since their instance dimension is the point
        // dimension. A variable whose dimensions fit neither test, such as one along an unrelated
        // dimension, goes into neither list.
        if (L_.IsInstanceLevel(s_, v)) {
            L_.instanceVars.push_back(v);
        } else if (L_.featureType != VornDSG::ePoint && L_.IsObservationLevel(s_, v)) {
            L_.obsVars.push_back(v);
        }
    }
}

DsgLayout Detector::Run() {
    const std::string typeText = s_.GlobalText("featureType");
    L_.featureType = DsgLayout::ParseFeatureType(typeText);
    if (L_.featureType == VornDSG::eUnknownFeatureType) {
        if (typeText.empty()) Fail("no featureType attribute: not a discrete-sampling-geometry file");
        Fail("featureType \"" + typeText + "\" is not point, timeSeries, profile or trajectory");
    }
    FindStructure();
    FindCoordinates();
    ClassifyVariables();
    return L_;
}

}  // namespace

DsgLayout DsgLayout::Detect(const NcSchema& schema, const std::string& fileText) {
    return Detector(schema, fileText).Run();
}

// Strips trailing spaces and NULs and leading spaces before comparing without case, so "
// timeseries" followed by a NUL still gives eTimeSeries. Text that matches none of the four gives
// eUnknownFeatureType, which Run turns into an exception.
VornDSG::eFeatureType DsgLayout::ParseFeatureType(const std::string& text) {
    std::string t = text;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    if (EqualsNoCase(t, "point")) return VornDSG::ePoint;
    if (EqualsNoCase(t, "timeSeries")) return VornDSG::eTimeSeries;
    if (EqualsNoCase(t, "profile")) return VornDSG::eProfile;
    if (EqualsNoCase(t, "trajectory")) return VornDSG::eTrajectory;
    return VornDSG::eUnknownFeatureType;
}

const char* DsgLayout::FeatureTypeName(VornDSG::eFeatureType type) {
    switch (type) {
        case VornDSG::ePoint:
            return "point";
        case VornDSG::eTimeSeries:
            return "timeSeries";
        case VornDSG::eProfile:
            return "profile";
        case VornDSG::eTrajectory:
            return "trajectory";
        default:
            return "unknown";
    }
}

// Depends on instanceDim and obsDim being set already. With dimensions station and obs, a char
// name(station, strlen) has a string length, but a char flag(obs) holds one character per
// observation and keeps its dimension. An index of -1 becomes a huge size_t, so at() throws
// std::out_of_range.
bool DsgLayout::LastDimIsStringLength(const NcSchema& schema, int var) const {
    const NcVariableInfo& v = schema.vars.at(static_cast<size_t>(var));
    if (v.type != NC_CHAR || v.dims.empty()) return false;
    const int last = v.dims.back();
    return last != instanceDim && last != obsDim;
}

std::vector<int> DsgLayout::ElementDims(const NcSchema& schema, int var) const {
    std::vector<int> dims = schema.vars.at(static_cast<size_t>(var)).dims;
    if (LastDimIsStringLength(schema, var)) dims.pop_back();
    return dims;
}

bool DsgLayout::IsInstanceLevel(const NcSchema& schema, int var) const {
    const std::vector<int> dims = ElementDims(schema, var);
    // A scalar holds one value that every feature shares (an NcML overlay makes such variables).
    if (instanceDim < 0 || dims.empty()) return dims.empty();
    // A station name stored as name(station, strlen) passes, because ElementDims has already
    // removed strlen.
    return dims.size() == 1 && dims[0] == instanceDim;
}

// Accepts the same shapes as the observation options in FindCoordinates, so a representation added
// or changed there needs the same change here. Points return false because their values count as
// per feature.
bool DsgLayout::IsObservationLevel(const NcSchema& schema, int var) const {
    const std::vector<int> dims = ElementDims(schema, var);
    switch (representation) {
        case Representation::Point:
            return false;
        case Representation::Incomplete:
            return dims == std::vector<int>{instanceDim, obsDim} ||
                   dims == std::vector<int>{obsDim, instanceDim};
        case Representation::Orthogonal:
            return dims == std::vector<int>{obsDim} || dims == std::vector<int>{instanceDim, obsDim} ||
                   dims == std::vector<int>{obsDim, instanceDim};
        default:
            return dims == std::vector<int>{obsDim};
    }
}

}  // namespace VornNetCDFDSG
