/*
 * Reads metadata and data from an open NetCDF file into plain C++ values. ReadSchema lists what
 * the file holds, and Read takes that schema back, possibly edited by an overlay in between, to
 * bounds-check a hyperslab and fetch it. Read tries up to three sources in turn: values kept in
 * the schema, the direct reader, which runs outside the lock, and NetCDF-C under the lock.
 * Variables are tied to the file by varid and to dimensions by position in the schema, so renaming
 * either does not disturb a read.
 */
#include "platform/dsg/NcFile.h"

#include <cstring>
#include <limits>

#include "platform/dsg/DsgException.h"
#include "platform/ncio/NcLock.h"
#include "platform/ncio/NcOpen.h"
#include "platform/ncio/NcStatusError.h"
#include "platform/ncio/NcTypeDispatch.h"

namespace VornNetCDFDSG {
namespace {

// One hyperslab read never holds more than this many elements, so that a damaged file cannot ask for absurd
// allocations.
constexpr size_t kMaxElements = size_t{1} << 31;

// Appends n values to out without clearing it. The buffer must already hold n elements of the
// given type in native layout.
void NumbersFromRaw(nc_type type, const std::vector<unsigned char>& buffer, size_t n,
                    std::vector<long double>& out) {
    ncio::VisitNcNumber(type, [&]<typename T>() {
        const T* p = reinterpret_cast<const T*>(buffer.data());
        for (size_t i = 0; i < n; ++i) out.push_back(static_cast<long double>(p[i]));
    });
}

}  // namespace

// NC_STRING is tested by name because its values are pointers and take their own path; for other
// types a size of 0 means the reader cannot decode them.
bool IsAtomicType(nc_type type) {
    return type == NC_STRING || ncio::NcTypeSize(type) != 0;
}

std::shared_ptr<NcFile> NcFile::Open(const std::filesystem::path& path) {
    const std::string text = path.string();
    try {
        return std::shared_ptr<NcFile>(new NcFile(
            ncio::NcOpen(ncio::NcSource(text), ncio::NcMode::Read, ncio::NcKeep::HeaderAttributes)));
    } catch (const ncio::NcOpenError& e) {
        throw VornDSG::Exception(text, "cannot be opened as NetCDF (" + e.Reason() + ")");
    }
}

// The initializers read handle_, not the parameter, which has just been moved from; this works
// because handle_ is declared before ncid_ and pathText_. Without a header, direct_ stays null and
// file reads go to NetCDF-C.
NcFile::NcFile(ncio::NcHandle handle)
    : handle_(std::move(handle)), ncid_(handle_.Id()), pathText_(handle_.Source()) {
    if (handle_.Header() != nullptr) direct_ = ncio::ClassicDataReader::Open(pathText_, *handle_.Header());
}

void NcFile::Fail(const std::string& cause) const {
    throw VornDSG::Exception(pathText_, cause);
}

void NcFile::Check(int status, const char* what) const {
    ncio::CheckStatus<VornDSG::Exception>(status, pathText_, what);
}

std::vector<NcAttribute> NcFile::ReadAttributes(int varid, int count) const {
    // ReadSchema already holds an NcLock when it calls this method, so the lock has to be
    // re-entrant within a thread.
    ncio::NcLock lock;
    std::vector<NcAttribute> atts;
    for (int i = 0; i < count; ++i) {
        char name[NC_MAX_NAME + 1] = {};
        Check(nc_inq_attname(ncid_, varid, i, name), "reading an attribute name");
        NcAttribute att;
        att.name = name;
        size_t len = 0;
        Check(nc_inq_att(ncid_, varid, name, &att.type, &len), "reading an attribute");
        if (len > kMaxElements) Fail("attribute " + att.name + " is too long");
        if (att.type == NC_CHAR) {
            att.text.assign(len, '\0');
            if (len > 0)
                Check(nc_get_att_text(ncid_, varid, name, att.text.data()), "reading a text attribute");
            // The text ends at the first NUL, which drops C-style padding: seven stored bytes "m
            // s-1" plus two NULs become the five characters "m s-1".
            const size_t nul = att.text.find('\0');
            if (nul != std::string::npos) att.text.resize(nul);
        } else if (att.type == NC_STRING) {
            std::vector<char*> ptrs(len, nullptr);
            if (len > 0)
                Check(nc_get_att_string(ncid_, varid, name, ptrs.data()), "reading a string attribute");
            // The strings belong to the NetCDF library, so they are copied before nc_free_string
            // releases them; a null pointer becomes an empty string.
            for (char* p : ptrs) att.strings.emplace_back(p ? p : "");
            if (len > 0) nc_free_string(len, ptrs.data());
        } else if (ncio::NcTypeSize(att.type) != 0) {
            // The length check above bounds this product. The spare bytes also keep the buffer
            // non-empty when the attribute has no elements.
            std::vector<unsigned char> buffer(len * ncio::NcTypeSize(att.type) + 8);
            if (len > 0) Check(nc_get_att(ncid_, varid, name, buffer.data()), "reading an attribute");
            NumbersFromRaw(att.type, buffer, len, att.numbers);
        } else {
            continue;  // user-defined types carry nothing the reader uses
        }
        atts.push_back(std::move(att));
    }
    return atts;
}

NcSchema NcFile::ReadSchema() const {
    ncio::NcLock lock;
    NcSchema schema;
    int ndims = 0, nvars = 0, ngatts = 0, unlimited = -1;
    Check(nc_inq(ncid_, &ndims, &nvars, &ngatts, &unlimited), "reading the file's contents");
    std::vector<int> dimids(static_cast<size_t>(std::max(ndims, 0)));
    if (ndims > 0) Check(nc_inq_dimids(ncid_, &ndims, dimids.data(), 0), "reading the dimensions");
    for (int id : dimids) {
        char name[NC_MAX_NAME + 1] = {};
        size_t len = 0;
        Check(nc_inq_dim(ncid_, id, name, &len), "reading a dimension");
        schema.dims.push_back({name, len, false});
    }
    // Dimension ids need not equal positions in the schema. With ids {0, 2}, id 2 maps to index 1,
    // and an id that is not in the root group maps to -1.
    auto dimIndex = [&](int dimid) {
        for (size_t i = 0; i < dimids.size(); ++i) {
            if (dimids[i] == dimid) return static_cast<int>(i);
        }
        return -1;
    };
    std::vector<int> varids(static_cast<size_t>(std::max(nvars, 0)));
    if (nvars > 0) Check(nc_inq_varids(ncid_, &nvars, varids.data()), "reading the variables");
    for (int varid : varids) {
        char name[NC_MAX_NAME + 1] = {};
        nc_type type = NC_NAT;
        int vndims = 0, natts = 0;
        Check(nc_inq_var(ncid_, varid, name, &type, &vndims, nullptr, &natts), "reading a variable");
        // Checked before the count sizes a vector.
        if (vndims < 0 || vndims > NC_MAX_VAR_DIMS)
            Fail(std::string("variable ") + name + " has too many dimensions");
        std::vector<int> vdims(static_cast<size_t>(vndims));
        if (vndims > 0) Check(nc_inq_vardimid(ncid_, varid, vdims.data()), "reading a variable's dimensions");
        NcVariableInfo var;
        var.name = name;
        var.type = type;
        var.varid = varid;
        bool usable = IsAtomicType(type);
        for (int d : vdims) {
            const int index = dimIndex(d);
            if (index < 0) usable = false;  // a dimension of a parent group: not part of a flat DSG file
            var.dims.push_back(index);
        }
        var.atts = ReadAttributes(varid, natts);
        // A skipped variable leaves no gap in schema.vars, so a position there can differ from the
        // varid. Kept variables have no -1 among their dims.
        if (!usable) continue;
        schema.vars.push_back(std::move(var));
    }
    schema.globals = ReadAttributes(NC_GLOBAL, ngatts);
    return schema;
}

void NcFile::Read(const NcSchema& schema, const NcVariableInfo& var, const std::vector<size_t>& start,
                  const std::vector<size_t>& count, RawBlock& out) const {
    if (start.size() != var.dims.size() || count.size() != var.dims.size()) {
        Fail("variable " + var.name + " read with the wrong number of dimensions");
    }
    // Starting at 1 makes a variable without dimensions read exactly one element.
    size_t n = 1;
    for (size_t i = 0; i < var.dims.size(); ++i) {
        const size_t len = schema.DimLength(var.dims[i]);
        // Written as a subtraction so that start + count cannot overflow and slip through; the
        // first test keeps len - start from wrapping. With length 10, start 8 and count 5, 5 > 2
        // fails. A start equal to the length passes with count 0.
        if (start[i] > len || count[i] > len - start[i]) {
            Fail("read outside variable " + var.name + " (index " + std::to_string(start[i] + count[i]) +
                 " past length " + std::to_string(len) + ")");
        }
        // Dividing tests the product before it is formed: n = 65536 with count 65536 exceeds 2^31
        // / 65536 = 32768 and is refused. A zero count skips the division and makes n zero.
        if (count[i] != 0 && n > kMaxElements / count[i])
            Fail("read of variable " + var.name + " is too large");
        n *= count[i];
    }
    // The block can be reused between reads. Its type tells the caller whether bytes or strings
    // holds the result, and it can differ from var.type for overlay values.
    out.type = var.type;
    out.count = n;
    out.strings.clear();
    if (var.varid < 0) {  // made by the overlay: a scalar with its values in the schema
        if (var.type == NC_CHAR || var.type == NC_STRING) {
            out.type = NC_STRING;
            out.strings.assign(n, var.textValues.empty() ? std::string() : var.textValues.front());
        } else {
            out.type = NC_DOUBLE;
            out.bytes.resize(n * sizeof(double));
            double* p = reinterpret_cast<double*>(out.bytes.data());
            for (size_t i = 0; i < n; ++i) {
                // Overlay numbers are delivered as doubles whatever type was declared. The modulo
                // repeats the stored values if more elements are asked for than exist, and no
                // value at all gives NaN.
                p[i] = var.values.empty() ? std::numeric_limits<double>::quiet_NaN()
                                          : static_cast<double>(var.values[i % var.values.size()]);
            }
        }
        return;
    }
    if (n == 0) {
        out.bytes.clear();
        return;
    }
    if (var.type != NC_STRING) {
        out.bytes.resize(n * ncio::NcTypeSize(var.type));
        // Tried before the lock is taken, so threads can read in parallel. If the direct reader
        // declines, NetCDF-C fills the same buffer below.
        if (direct_ && direct_->Read(var.varid, var.type, start.data(), count.data(), out.bytes.data()))
            return;
    }
    ncio::NcLock lock;
    if (var.type == NC_STRING) {
        std::vector<char*> ptrs(n, nullptr);
        Check(nc_get_vara_string(ncid_, var.varid, start.data(), count.data(), ptrs.data()),
              ("reading variable " + var.name).c_str());
        out.strings.reserve(n);
        for (char* p : ptrs) out.strings.emplace_back(p ? p : "");
        nc_free_string(n, ptrs.data());
        return;
    }
    Check(nc_get_vara(ncid_, var.varid, start.data(), count.data(), out.bytes.data()),
          ("reading variable " + var.name).c_str());
}

}  // namespace VornNetCDFDSG
