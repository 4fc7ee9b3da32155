/*
 * Finds class breaks by dynamic programming over a histogram. The values are first condensed into
 * groups, running totals over the groups then give the squared deviation of any run in constant
 * time, and two tables record the cheapest split for each number of classes. Walking back through
 * the second table yields the inner breaks.
 */
#include "platform/carto/NaturalBreaksClassifier.h"

#include <algorithm>
#include <limits>

#include "platform/runtime/ClassTable.h"

static HostClassRegistration registration(CLSID_NaturalBreaksClassifier,
                                          &CreateHostObject<NaturalBreaksClassifier>);

namespace {

// Neighbouring values taken together: their count, the sums of their (shifted) values and squares, and the
// largest value.
struct Group {
    double weight = 0, sum = 0, squares = 0, upper = 0;
};

// Relies on ascending values, as a group's upper is simply the last value added. A group closes
// once its weight reaches share: 5000 values of count 2 with most = 2000 give share 5, so three
// values (weight 6) go into a group. With share 0 each value gets a group of its own.
std::vector<Group> MakeGroups(const ClassifierHistogram& histogram, std::size_t most) {
    const std::vector<double>& v = histogram.Values();
    const std::vector<double>& c = histogram.Counts();
    // Shifting by the mean keeps the sums of squares small enough that their differences stay exact.
    const double shift = histogram.Mean();
    const double share = v.size() > most ? histogram.Total() / static_cast<double>(most) : 0;
    std::vector<Group> groups;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (groups.empty() || groups.back().weight >= share) groups.emplace_back();
        Group& g = groups.back();
        const double x = v[i] - shift;
        g.weight += c[i];
        g.sum += c[i] * x;
        g.squares += c[i] * x * x;
        g.upper = v[i];
    }
    return groups;
}

class Deviations {
  public:
    // The leading zero in each running total lets a run starting at group 0 be subtracted like any
    // other.
    explicit Deviations(const std::vector<Group>& groups) : w_{0}, s_{0}, q_{0} {
        for (const Group& g : groups) {
            w_.push_back(w_.back() + g.weight);
            s_.push_back(s_.back() + g.sum);
            q_.push_back(q_.back() + g.squares);
        }
    }
    // Of groups first .. last, both included.
    double Of(std::size_t first, std::size_t last) const {
        const double w = w_[last + 1] - w_[first], s = s_[last + 1] - s_[first];
        // Shifted values -1 and 1, counted once each, give 2 - 0 * 0 / 2 = 2. Rounding can take
        // the difference just below zero, hence the max.
        return std::max(0.0, q_[last + 1] - q_[first] - s * s / w);
    }

  private:
    std::vector<double> w_, s_, q_;
};

}  // namespace

std::vector<double> NaturalBreaksClassifier::ComputeBreaks(const ClassifierHistogram& histogram,
                                                           LONG classes) const {
    const std::vector<Group> groups = MakeGroups(histogram, kMostGroups);
    const std::size_t n = groups.size();
    // There are never more classes than groups. At least one group and one class are needed,
    // because k - 1 and n - 1 are unsigned.
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(classes), n);
    const Deviations deviations(groups);
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // cost[m][j]: the least sum for groups 0 .. j in m + 1 classes; start[m][j]: where its last class starts.
    std::vector<std::vector<double>> cost(k, std::vector<double>(n, kNone));
    std::vector<std::vector<std::size_t>> start(k, std::vector<std::size_t>(n, 0));
    for (std::size_t j = 0; j < n; ++j) cost[0][j] = deviations.Of(0, j);
    // Starting i at m leaves a group for each earlier class, so no infinite cost is read. Values
    // 1, 2, 9 in two classes: splitting before 2 costs 24.5, before 9 costs 0.5, so start[1][2] =
    // 2 and the inner break is 2.
    for (std::size_t m = 1; m < k; ++m)
        for (std::size_t j = m; j < n; ++j)
            for (std::size_t i = m; i <= j; ++i) {
                const double total = cost[m - 1][i - 1] + deviations.Of(i, j);
                if (total < cost[m][j]) {
                    cost[m][j] = total;
                    start[m][j] = i;
                }
            }
    std::vector<double> inner(k - 1);
    std::size_t last = n - 1;
    // Goes from the last class to the first: the group before a class's start ends the class below
    // it. With one class the loop does not run and inner stays empty.
    for (std::size_t m = k - 1; m >= 1; --m) {
        const std::size_t first = start[m][last];
        inner[m - 1] = groups[first - 1].upper;
        last = first - 1;
    }
    return BoundedBreaks(histogram.Minimum(), inner, histogram.Maximum());
}
