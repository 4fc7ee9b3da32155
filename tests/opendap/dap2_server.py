#!/usr/bin/python3
"""A small DAP2 server over the NetCDF files of one folder, for the tests and the benchmark.

GET /NAME.dds, /NAME.das and /NAME.dods (NAME a file of the folder, "x.nc" say), each with an optional
constraint expression after "?": a comma-separated projection of variables, grid components ("v.v", "v.lat")
and hyperslabs ([i], [start:stop], [start:stride:stop]). Variables with coordinate variables are served as
Grids with their map vectors; a Grid projected only in part is sent as a Structure of the parts, as DAP2
servers do. Every response is counted: one line per request in the log file, "<status> <bytes> <path>".

Paths under /fault/ misbehave on purpose: /fault/404/..., /fault/500/..., /fault/notdap/... (an HTML page
with status 200) and /fault/silent/... (the request is read and never answered).

The server writes its port into --port-file once it listens, and stops by itself after --lifetime seconds.
"""

import argparse
import os
import re
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import netCDF4
import numpy

# numpy type -> DAP2 type name, XDR element type (every integer narrower than 32 bits travels as 32 bits).
DAP_TYPES = {
    numpy.dtype("uint8"): ("Byte", numpy.dtype("u1")),
    numpy.dtype("int8"): ("Int16", numpy.dtype(">i4")),
    numpy.dtype("int16"): ("Int16", numpy.dtype(">i4")),
    numpy.dtype("uint16"): ("UInt16", numpy.dtype(">u4")),
    numpy.dtype("int32"): ("Int32", numpy.dtype(">i4")),
    numpy.dtype("uint32"): ("UInt32", numpy.dtype(">u4")),
    numpy.dtype("float32"): ("Float32", numpy.dtype(">f4")),
    numpy.dtype("float64"): ("Float64", numpy.dtype(">f8")),
}

SLAB = re.compile(r"\[\s*(\d+)\s*(?::\s*(\d+)\s*)?(?::\s*(\d+)\s*)?\]")


class DapError(Exception):
    pass


def served_variables(ds):
    """The variables of the file that DAP2 can carry, in the file's order."""
    return [v for v in ds.variables.values() if v.dtype in DAP_TYPES]


def grid_maps(ds, var):
    """The coordinate variables of a variable's dimensions, when every dimension has one (else None)."""
    if var.name in var.dimensions or not var.dimensions:
        return None
    maps = []
    for d in var.dimensions:
        c = ds.variables.get(d)
        if c is None or c.dimensions != (d,) or c.dtype not in DAP_TYPES:
            return None
        maps.append(c)
    return maps


def parse_slabs(text, shape):
    """Hyperslabs as (start, stride, stop) per dimension; a dimension without one is taken whole."""
    slabs = []
    pos = 0
    while pos < len(text):
        m = SLAB.match(text, pos)
        if not m:
            raise DapError("malformed hyperslab " + text[pos:])
        a, b, c = m.group(1), m.group(2), m.group(3)
        start = int(a)
        if b is None:
            stride, stop = 1, start
        elif c is None:
            stride, stop = 1, int(b)
        else:
            stride, stop = int(b), int(c)
        slabs.append((start, stride, stop))
        pos = m.end()
    if len(slabs) > len(shape):
        raise DapError("too many hyperslabs")
    slabs += [(0, 1, n - 1) for n in shape[len(slabs):]]
    for (start, stride, stop), n in zip(slabs, shape):
        if stride < 1 or start > stop or stop >= n:
            raise DapError("hyperslab [%d:%d:%d] outside a dimension of %d" % (start, stride, stop, n))
    return slabs


class Projection:
    """What a constraint asks of one top-level variable: its own slabs, and per map vector its slab."""

    def __init__(self):
        self.array = None  # slabs of the variable itself, or None when not asked for
        self.maps = {}  # map name -> its one slab


def parse_constraint(ds, query):
    variables = {v.name: v for v in served_variables(ds)}
    projections = {}
    items = [i for i in urllib.parse.unquote(query).split("&")[0].split(",") if i.strip()]
    if not items:
        for name, var in variables.items():
            p = projections.setdefault(name, Projection())
            p.array = parse_slabs("", var.shape)
            for m in grid_maps(ds, var) or []:
                p.maps[m.name] = parse_slabs("", m.shape)
        return projections
    for item in items:
        item = item.strip()
        cut = item.find("[")
        path, slabs = (item, "") if cut < 0 else (item[:cut], item[cut:])
        parts = path.split(".")
        var = variables.get(parts[0])
        if var is None or len(parts) > 2:
            raise DapError("no variable " + path)
        maps = grid_maps(ds, var)
        p = projections.setdefault(var.name, Projection())
        if len(parts) == 1 or parts[1] == var.name:
            if len(parts) == 2 and maps is None:
                raise DapError("no variable " + path)
            p.array = parse_slabs(slabs, var.shape)
            if len(parts) == 1:
                for m, s in zip(maps or [], p.array):
                    p.maps[m.name] = [s]
        else:
            found = [m for m in maps or [] if m.name == parts[1]]
            if not found:
                raise DapError("no variable " + path)
            p.maps[parts[1]] = parse_slabs(slabs, found[0].shape)
    return projections


def counts(slabs):
    return [(stop - start) // stride + 1 for start, stride, stop in slabs]


def declaration(var, slabs, indent):
    dims = "".join("[%s = %d]" % (d, n) for d, n in zip(var.dimensions, counts(slabs)))
    return "%s%s %s%s;\n" % (indent, DAP_TYPES[var.dtype][0], var.name, dims)


def members(ds, var, p):
    """The parts sent for a top-level variable, as (variable, slabs), and whether they make a Grid."""
    maps = grid_maps(ds, var)
    if maps is None:
        return [(var, p.array)], False
    parts = [(var, p.array)] if p.array is not None else []
    parts += [(m, p.maps[m.name]) for m in maps if m.name in p.maps]
    whole = p.array is not None and all(m.name in p.maps for m in maps)
    whole = whole and all(p.maps[m.name][0] == s for m, s in zip(maps, p.array))
    return parts, whole


def dds_text(ds, name, projections):
    out = "Dataset {\n"
    for var in served_variables(ds):
        p = projections.get(var.name)
        if p is None:
            continue
        parts, grid = members(ds, var, p)
        if grid_maps(ds, var) is None:
            out += declaration(var, p.array, "    ")
        elif grid:
            out += "    Grid {\n      Array:\n" + declaration(var, p.array, "        ") + "      Maps:\n"
            out += "".join(declaration(m, s, "        ") for m, s in parts[1:])
            out += "    } %s;\n" % var.name
        else:
            out += "    Structure {\n" + "".join(declaration(v, s, "        ") for v, s in parts)
            out += "    } %s;\n" % var.name
    return out + "} %s;\n" % name


def das_value(value, dap_type):
    if dap_type == "String":
        return '"%s"' % str(value).replace("\\", "\\\\").replace('"', '\\"')
    if dap_type.startswith("Float"):
        v = float(value)
        return "NaN" if v != v else repr(v)
    return str(int(value))


def das_attributes(obj, indent):
    out = ""
    for key in obj.ncattrs():
        value = obj.getncattr(key)
        if isinstance(value, str):
            dap_type, values = "String", [value]
        else:
            arr = numpy.atleast_1d(value)
            if arr.dtype not in DAP_TYPES:
                continue
            dap_type = DAP_TYPES[arr.dtype][0]
            dap_type = "Byte" if arr.dtype == numpy.dtype("uint8") else dap_type
            values = list(arr)
        out += "%s%s %s %s;\n" % (indent, dap_type, key, ", ".join(das_value(v, dap_type) for v in values))
    return out


def das_text(ds):
    out = "Attributes {\n"
    for var in served_variables(ds):
        out += "    %s {\n%s    }\n" % (var.name, das_attributes(var, "        "))
    out += "    NC_GLOBAL {\n%s    }\n" % das_attributes(ds, "        ")
    unlimited = [d.name for d in ds.dimensions.values() if d.isunlimited()]
    if unlimited:
        out += '    DODS_EXTRA {\n        String Unlimited_Dimension "%s";\n    }\n' % unlimited[0]
    return out + "}\n"


def xdr_chunks(var, slabs):
    """The XDR encoding of one array: its length twice, then its values, read a few rows at a time."""
    n = int(numpy.prod(counts(slabs))) if slabs else 1
    element = DAP_TYPES[var.dtype][1]
    yield numpy.array([n, n], dtype=">u4").tobytes()
    if not slabs:
        yield numpy.asarray(var[...]).astype(element).tobytes()
        return
    first = slabs[0]
    rows = list(range(first[0], first[2] + 1, first[1]))
    row_bytes = max(1, n // max(1, len(rows))) * element.itemsize
    step = max(1, (16 << 20) // row_bytes)
    rest = tuple(slice(a, c + 1, b) for a, b, c in slabs[1:])
    sent = 0
    for i in range(0, len(rows), step):
        block = rows[i:i + step]
        data = var[(slice(block[0], block[-1] + 1, first[1]),) + rest]
        raw = numpy.asarray(data).astype(element).tobytes()
        sent += len(raw)
        yield raw
    if element.itemsize == 1 and sent % 4:
        yield b"\0" * (4 - sent % 4)


def data_chunks(ds, projections):
    for var in served_variables(ds):
        p = projections.get(var.name)
        if p is None:
            continue
        for v, s in members(ds, var, p)[0]:
            yield from xdr_chunks(v, s)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):
        pass

    def record(self, status, sent):
        with self.server.log_lock, open(self.server.log_path, "a") as log:
            log.write("%d %d %s\n" % (status, sent, self.path))

    def reply(self, status, kind, body, content_type="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Description", kind)
        self.send_header("XDODS-Server", "dods/3.2")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.record(status, len(body))

    def dap_error(self, status, message):
        body = 'Error {\n    code = 1001;\n    message = "%s";\n};\n' % message.replace('"', "'")
        self.reply(status, "dods_error", body.encode())

    def fault(self, kind):
        if kind == "404":
            self.dap_error(404, "no such data set")
        elif kind == "500":
            self.dap_error(500, "the server failed")
        elif kind == "notdap":
            body = b"<html><body><h1>Welcome</h1><p>This is a web page.</p></body></html>\n"
            self.reply(200, "html", body, "text/html")
        elif kind == "silent":
            self.record(0, 0)
            self.server.stopping.wait(self.server.lifetime)
        else:
            self.dap_error(404, "no such fault")

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        path = urllib.parse.unquote(url.path)
        if path.startswith("/fault/"):
            return self.fault(path.split("/")[2])
        base, _, suffix = path.rpartition(".")
        name = os.path.basename(base)
        file = os.path.join(self.server.root, name)
        if suffix not in ("dds", "das", "dods") or not os.path.isfile(file):
            return self.dap_error(404, "no data set " + path)
        # NetCDF-C and HDF5 are not thread-safe: one request at a time reads through them, or handler threads
        # serving at once corrupt the library's heap.
        try:
            with self.server.netcdf_lock, netCDF4.Dataset(file) as ds:
                ds.set_auto_maskandscale(False)
                if suffix == "das":
                    return self.reply(200, "dods_das", das_text(ds).encode())
                projections = parse_constraint(ds, url.query)
                dds = dds_text(ds, name, projections)
                if suffix == "dds":
                    return self.reply(200, "dods_dds", dds.encode())
                self.send_data(ds, dds, projections)
        except DapError as e:
            self.dap_error(400, str(e))

    def send_data(self, ds, dds, projections):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Description", "dods_data")
        self.send_header("XDODS-Server", "dods/3.2")
        self.end_headers()
        sent = 0
        try:
            for chunk in [(dds + "\nData:\n").encode()]:
                self.wfile.write(chunk)
                sent += len(chunk)
            for chunk in data_chunks(ds, projections):
                self.wfile.write(chunk)
                sent += len(chunk)
        except (BrokenPipeError, ConnectionResetError):
            pass
        self.record(200, sent)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--lifetime", type=float, default=600)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.root = args.root
    server.log_path = args.log
    server.log_lock = threading.Lock()
    server.netcdf_lock = threading.Lock()
    server.lifetime = args.lifetime
    server.stopping = threading.Event()
    open(args.log, "w").close()
    temporary = args.port_file + ".part"
    with open(temporary, "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(temporary, args.port_file)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    deadline = time.monotonic() + args.lifetime
    parent = os.getppid()
    while time.monotonic() < deadline and os.getppid() == parent:
        time.sleep(0.2)
    server.stopping.set()
    server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
