"""Class breaks computed with numpy, independently of the classifiers under test.

Reads a JSON list of cases ({"method", "values" (null for a null), "classes", "interval"}) on stdin and
writes the list of their breaks on stdout. Natural breaks are found by trying every partition of the
distinct values, so the cases keep to a few distinct values.
"""
import itertools
import json
import math
import sys

import numpy as np


def bounded(low, inner, high):
    breaks = [low]
    for b in inner:
        if breaks[-1] < b < high:
            breaks.append(float(b))
    breaks.append(high)
    return breaks


def equal_interval(v, k, _):
    return bounded(v.min(), np.linspace(v.min(), v.max(), k + 1)[1:-1], v.max())


def quantile(v, k, _):
    inner = np.quantile(v, np.arange(1, k) / k, method="inverted_cdf") if k > 1 else []
    return bounded(v.min(), inner, v.max())


def defined_interval(v, _, step):
    inner = step * np.arange(math.floor(v.min() / step) + 1, math.ceil(v.max() / step) + 1)
    return bounded(v.min(), inner, v.max())


def standard_deviation(v, _, __):
    m, s = v.mean(), v.std()
    if s == 0:
        return [v.min(), v.max()]
    ks = np.arange(math.ceil((v.min() - m) / s), math.floor((v.max() - m) / s) + 1)
    return bounded(v.min(), m + ks * s, v.max())


def natural_breaks(v, k, _):
    distinct = np.unique(v)
    k = min(k, len(distinct))
    best, chosen = math.inf, ()
    for cuts in itertools.combinations(range(1, len(distinct)), k - 1):
        edges = (0,) + cuts + (len(distinct),)
        total = 0.0
        for a, b in zip(edges, edges[1:]):
            members = v[(v >= distinct[a]) & (v <= distinct[b - 1])]
            total += ((members - members.mean()) ** 2).sum()
        if total < best:
            best, chosen = total, cuts
    return bounded(v.min(), [distinct[c - 1] for c in chosen], v.max())


METHODS = {
    "equal": equal_interval,
    "quantile": quantile,
    "defined": defined_interval,
    "deviation": standard_deviation,
    "jenks": natural_breaks,
}

out = []
for case in json.load(sys.stdin):
    v = np.array([x for x in case["values"] if x is not None], dtype=float)
    out.append([float(b) for b in METHODS[case["method"]](v, case["classes"], case.get("interval", 0))])
json.dump(out, sys.stdout)
