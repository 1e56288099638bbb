/*
 * Holds one loaded test in a six-curve graph with its step and result tables, and draws it under
 * one of six views. Opening comes in halves: beginOpen empties all state, prepareTest turns
 * records into whole-test curves away from the window, and finishOpen fills the tables but keeps
 * the result rows and draws only when the load is complete. A refresh runs listView, which walks
 * the kept result rows to relist them and cut the whole-test points into per-step segments and
 * capacity lists. It then runs startDrawing and repeated drawMore calls, one step trace per call.
 * Curves 0–1 hold the whole test, 2–3 the trace being drawn, and 4–5 the per-cycle capacities.
 */
#include "data/data_viewer.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "common/number_text.h"
#include "common/screen_text.h"
#include "program/program_tables.h"

namespace klv {

namespace {

// Kept in ViewerView order: viewCaption indexes by the enum's value and viewNamed maps an index
// back to it, so reordering either breaks both.
constexpr std::array<const char*, kViewerViews> kViewCaptions = {
    KLV_NOOP("Table", "全部-时间"), KLV_NOOP("Table", "放电-时间"), KLV_NOOP("Table", "放电-容量"),
    KLV_NOOP("Table", "充电-时间"), KLV_NOOP("Table", "充电-容量"), KLV_NOOP("Table", "容量-次数")};
// Matched exactly against a result row's mode cell (cell 2), which decides which views list the
// row and which capacity list takes its cell 3.
constexpr const char* kDischarge = "恒流放";
constexpr const char* kCharge = "恒压充";
constexpr const char* kRest = "搁置";

// Curve indices. The whole curves hold every plotted record for the whole load. The step curves
// hold one trace at a time and are cleared after each one is drawn.
constexpr int kWholeVoltage = 0, kWholeCurrent = 1, kStepVoltage = 2, kStepCurrent = 3;
constexpr int kDischargeCapacity = 4, kChargeCapacity = 5;

// The four charge and discharge views; these draw trace by trace from segments_.
bool isStepView(ViewerView v) { return v != ViewerView::All && v != ViewerView::Capacity; }
bool isCapacityAxis(ViewerView v) { return v == ViewerView::DischargeCapacity || v == ViewerView::ChargeCapacity; }

// All lists every row and Capacity every row but kRest rows. The charge views list only kCharge
// rows and the discharge views only kDischarge rows.
bool isListed(ViewerView view, const std::string& mode)
{
    switch (view) {
    case ViewerView::All:
        return true;
    case ViewerView::Capacity:
        return mode != kRest;
    case ViewerView::ChargeTime:
    case ViewerView::ChargeCapacity:
        return mode == kCharge;
    case ViewerView::DischargeTime:
    case ViewerView::DischargeCapacity:
        return mode == kDischarge;
    }
    // Reached only by a value outside the six enumerators.
    return false;
}

// The graph's title names its view in the operator's language.
std::string titleSuffix(ViewerView view)
{
    // All adds nothing and the step views add the caption after a space. Capacity's caption is
    // returned without the space.
    const std::string caption = screenText({"Table", viewCaption(view)});
    if (view == ViewerView::Capacity)
        return caption;
    return view == ViewerView::All ? "" : " " + caption;
}

// Throws instead of defaulting so that one damaged capacity cell aborts the whole walk; listView
// catches it and leaves the refresh where it stood.
float cellSingle(const std::string& text)
{
    const auto value = parseCellNumber(text);
    if (!value)
        throw std::invalid_argument("not a number: " + text);
    return toSingle(*value);
}

// Header and ten empty rows.
void emptyResultTable(TextGrid& table)
{
    table.resize(DataViewer::kResultRowsAtStart, DataViewer::kResultCells);
    const char* heads[] = {KLV_NOOP("Table", "循环"),     KLV_NOOP("Table", "工步"),     KLV_NOOP("Table", "模式"),
                           KLV_NOOP("Table", "容量(Ah)"), KLV_NOOP("Table", "能量(Wh)"), KLV_NOOP("Table", "时间(S)")};
    for (int c = 0; c < DataViewer::kResultCells; ++c)
        table.at(0, c) = heads[c];
}

}  // namespace

// at() throws std::out_of_range for a value outside the six views.
const char* viewCaption(ViewerView view) { return kViewCaptions.at(static_cast<size_t>(view)); }

// Compares with the stored captions, the same strings viewCaption returns; any other text gives
// nothing.
std::optional<ViewerView> viewNamed(const std::string& caption)
{
    for (size_t v = 0; v < kViewCaptions.size(); ++v)
        if (caption == kViewCaptions[v])
            return static_cast<ViewerView>(v);
    return std::nullopt;
}

// Curve 0's colour becomes the voltage colour and curve 1's the current colour, in ViewerLook's
// field order.
ViewerLook lookOf(const CurveGraph& g)
{
    return {g.CurveLineColor(0), g.CurveLineColor(1), g.GridType1(), g.GridType2(),
            g.GridColor(),       g.BackColor(),       g.AxesColor()};
}

DataViewer::DataViewer(const ViewerLook& look)
{
    graph_.setCurveCount(6);
    // Row 0 is the header; finishOpen writes step n into row n. beginOpen clears only rows from 1
    // on, so the header set here survives every open.
    steps_.resize(kStepRows + 1, kStepColumns);
    const char* stepHeads[] = {KLV_NOOP("Table", "工步"),     KLV_NOOP("Table", "运行模式"),
                               KLV_NOOP("Table", "设定电流"), KLV_NOOP("Table", "设定电压"),
                               KLV_NOOP("Table", "终止电流"), KLV_NOOP("Table", "时间/次")};
    for (int c = 0; c < kStepColumns; ++c)
        steps_.at(0, c) = stepHeads[c];
    // beginOpen resets cycles_ with the previous look_; applyLook then sets look_ and resets
    // cycles_ again with the new one.
    reset(look);
}

void DataViewer::reset(const ViewerLook& look)
{
    beginOpen();
    applyLook(look);
    // beginOpen leaves canRefresh_ alone; only this and a complete finishOpen change it.
    canRefresh_ = false;
    view_ = ViewerView::All;
    graph_.setTitleText("");
    graph_.setAxesText("[V]");
}

void DataViewer::applyLook(const ViewerLook& look)
{
    look_ = look;
    cycles_.reset(look);
    const Text legends[] = {KLV_TEXT("Table", "电压"), KLV_TEXT("Table", "电流")};
    // Curves 0–3 alternate voltage and current legends, axes (k % 2) and colours. The two capacity
    // curves share axis 0 and take the voltage and current colours by parity. Only the whole
    // curves start visible and all legends start off.
    for (int k = 0; k < 6; ++k) {
        const Text legend = k < kDischargeCapacity    ? legends[k % 2]
                            : k == kDischargeCapacity ? KLV_TEXT("Table", "放电")
                                                      : KLV_TEXT("Table", "充电");
        graph_.setLegendText(k, screenText(legend));
        graph_.setCurveAxesY(k, k < kDischargeCapacity ? k % 2 : 0);
        graph_.setCurveLineColor(k, k % 2 == 0 ? look.voltageColor : look.currentColor);
        graph_.setShowCurve(k, k <= kWholeCurrent);
        graph_.setShowLegend(k, false);
    }
    graph_.setGridType1(look.gridType1);
    graph_.setGridType2(look.gridType2);
    graph_.setGridColor(look.gridColor);
    graph_.setBackColor(look.backColor);
    graph_.setAxesColor(look.axesColor);
    graph_.setShowAxesY1(true);
    // Y maxima before any data: 5 on the voltage axis, 2 on the current axis.
    graph_.setMaxY(0, 5);
    graph_.setMaxY(1, 2);
    graph_.ClearAll();
}

void DataViewer::beginOpen()
{
    graph_.setMinX(0);
    graph_.ClearAll();
    // Same bar type as the time views; listView switches it per view.
    graph_.setXBarType(0);
    emptyResultTable(resultTable_);
    earlyEnds_.clear();
    for (int r = 1; r < steps_.rows; ++r)
        for (int c = 0; c < steps_.cols; ++c)
            steps_.at(r, c).clear();
    canExport_ = false;
    hasTest_ = false;
    ranges_ = {};
    deviceLabel_.clear();
    channelLabel_.clear();
    title_.clear();
    results_.clear();
    listed_.clear();
    segments_.clear();
    drawPending_ = false;
    dischargeCaps_.clear();
    chargeCaps_.clear();
    // The next listRow writes just under the header.
    displayRow_ = 1;
    cycles_.reset(look_);
}

// Takes the data by value so it can run off the window thread and move it on. cycleSource runs
// first, while the records are still there. A record at kUnplottedVoltage or above (e.g. 5.6 V) is
// left out of both curves and the ranges.
PreparedTest prepareTest(LoadedData data)
{
    PreparedTest test;
    test.cycles = cycleSource(data);
    for (const LoadedRecord& r : data.records) {
        if (r.voltage >= DataViewer::kUnplottedVoltage)
            continue;
        test.voltage.push_back({static_cast<float>(r.seconds), r.voltage});
        test.current.push_back({static_cast<float>(r.seconds), r.current});
        test.ranges.add(r.seconds, r.voltage, r.current);
    }
    // The records are dropped before the data is kept, as PreparedTest's data carries none.
    data.records = {};
    test.data = std::move(data);
    return test;
}

void DataViewer::finishOpen(PreparedTest test)
{
    const LoadedData& data = test.data;
    earlyEnds_ = data.earlyEnds;
    // A step numbered n fills row n: its number in column 0 and its five cells in columns 1–5.
    for (const LoadedStep& step : data.steps) {
        steps_.at(step.number, 0) = std::to_string(step.number);
        for (int c = 0; c < 5; ++c)
            steps_.at(step.number, c + 1) = step.cells[c];
    }
    graph_.takePoints(kWholeVoltage, std::move(test.voltage));
    graph_.takePoints(kWholeCurrent, std::move(test.current));
    ranges_ = test.ranges;
    // Rows are listed even for an incomplete load, so the table shows what was read.
    for (const auto& row : data.results)
        listRow(row);
    // A load that stopped early is not drawn, and nothing may later mix its points with
    // the result rows of another test: refresh has no test to work on until the next whole load.
    if (!data.complete)
        return;
    deviceLabel_ = data.deviceLabel;
    channelLabel_ = data.channelLabel;
    title_ = data.title;
    // data refers to test.data, so its results are empty after this move; nothing below reads
    // them. listed_ is all true because every row was just listed.
    results_ = std::move(test.data.results);
    listed_.assign(results_.size(), true);
    // Kept apart from ranges_, which step and capacity views overwrite, so drawWhole can bring the
    // whole-test ranges back.
    loadedRanges_ = ranges_;
    hasTest_ = true;
    graph_.setTitleText(title_);
    for (int k = 0; k < graph_.CurveCount(); ++k)
        graph_.setShowCurve(k, k <= kWholeCurrent);
    graph_.setShowAxesY1(true);
    graph_.setAxesText("[V]");
    view_ = ViewerView::All;
    drawWhole();
    cycles_.show(std::move(test.cycles), title_);
    canExport_ = true;
    canRefresh_ = true;
}

// When displayRow_ reaches the last row, the grid grows by one and the old cells are copied in.
// For example, the 11th data row finds displayRow_ 11 in an 11-row grid and grows it to 12. Cells
// past six are ignored; a shorter row leaves the rest empty.
void DataViewer::listRow(const std::vector<std::string>& row)
{
    if (displayRow_ >= resultTable_.rows) {
        TextGrid grown = resultTable_;
        grown.resize(displayRow_ + 1, kResultCells);
        for (int r = 0; r < resultTable_.rows; ++r)
            for (int c = 0; c < kResultCells; ++c)
                grown.at(r, c) = resultTable_.at(r, c);
        resultTable_ = std::move(grown);
    }
    for (int c = 0; c < kResultCells && c < static_cast<int>(row.size()); ++c)
        resultTable_.at(displayRow_, c) = row[static_cast<size_t>(c)];
    ++displayRow_;
}

// Cursor p into the whole-test points runs across all rows: each row takes the points less than
// its step time d after its start t0. For a row after the first, t0 is the first untaken point's
// time, rounded. For example, with points every 10 s and the first row at d = 60, that row takes
// 0–50 s and the next row starts at 60. Unlisted rows still take their points, which keeps later
// starts aligned. Every row needs six cells.
bool DataViewer::walkResults(ViewerView view)
{
    const int points = graph_.DpCnt(kWholeVoltage);
    int p = 0;
    double t0 = 0;
    for (size_t r = 0; r < results_.size(); ++r) {
        const std::vector<std::string>& row = results_[r];
        const std::string& mode = row[2];
        // Capacities are gathered for every view, since the Capacity view reads these lists.
        if (mode == kDischarge)
            dischargeCaps_.push_back(cellSingle(row[3]));
        else if (mode == kCharge)
            chargeCaps_.push_back(cellSingle(row[3]));
        const auto d = stepTimeSeconds(row[5]);
        // Stops at the first unreadable step time; rows listed so far stay listed.
        if (!d)
            return false;
        // Past the last point the step start stays where it was: the remaining rows are still listed.
        if (r > 0 && p < points)
            t0 = std::nearbyint(graph_.DpX(kWholeVoltage, p));
        const bool listed = isListed(view, mode);
        listed_[r] = listed;
        if (listed)
            listRow(row);
        if (!isStepView(view))
            continue;
        // A capacity cell of 2.5 gives 2500, the same unit that drawNextTrace's integrated x
        // reaches, so the ranges cover every trace.
        const float capacityX = isCapacityAxis(view) && listed ? cellSingle(row[3]) * 1000 : 0;
        for (; p < points && graph_.DpX(kWholeVoltage, p) - t0 < static_cast<double>(*d); ++p) {
            const float current = graph_.DpY(kWholeCurrent, p);
            // Points with current of zero or less are taken but never become segments.
            if (!listed || current <= 0)
                continue;
            const auto seconds = static_cast<float>(graph_.DpX(kWholeVoltage, p) - t0);
            const float voltage = graph_.DpY(kWholeVoltage, p);
            segments_.push_back({seconds, voltage, current});
            ranges_.add(isCapacityAxis(view) ? capacityX : seconds, voltage, current);
        }
    }
    return true;
}

void DataViewer::refresh(ViewerView view)
{
    if (listView(view))
        redraw();
}

// Clears only the step and capacity curves: the whole curves hold the points that walkResults
// reads. listed_ starts all false, so rows after a stop stay unlisted. A failed walk leaves title
// and axes as they were.
bool DataViewer::listView(ViewerView view)
{
    if (!hasTest_)
        return false;
    emptyResultTable(resultTable_);
    displayRow_ = 1;
    ranges_ = {};
    for (int k = kStepVoltage; k <= kChargeCapacity; ++k)
        graph_.Clear(k);
    segments_.clear();
    drawPending_ = false;
    dischargeCaps_.clear();
    chargeCaps_.clear();
    listed_.assign(results_.size(), false);
    view_ = view;
    try {
        if (!walkResults(view))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    graph_.setTitleText(title_ + titleSuffix(view));
    // Bar type 0 only for the two time views; All, the capacity views and Capacity use 1.
    graph_.setXBarType(view == ViewerView::ChargeTime || view == ViewerView::DischargeTime ? 0 : 1);
    graph_.setShowAxesY1(view != ViewerView::Capacity);
    graph_.setAxesText(view == ViewerView::Capacity ? "[Ah]" : "[V]");
    return true;
}

void DataViewer::redraw()
{
    startDrawing();
    while (drawMore()) {
    }
}

// For other views this only arms drawPending_ and drawMore does all the drawing. For step views
// the ranges gathered by walkResults are set once here and the grid is drawn, so every later trace
// shares those axes.
void DataViewer::startDrawing()
{
    drawnSegments_ = 0;
    drawPending_ = true;
    if (!isStepView(view_))
        return;
    for (int k = 0; k < graph_.CurveCount(); ++k)
        graph_.setShowCurve(k, k == kStepVoltage || k == kStepCurrent);
    graph_.Clear(kStepVoltage);
    graph_.Clear(kStepCurrent);
    try {
        finishRanges(ranges_, graph_);
        graph_.DrawGrid();
    } catch (const std::exception&) {
        // An empty range leaves the previous picture; the next refresh starts afresh.
        drawPending_ = false;
    }
}

// A step view draws one trace per call; All and Capacity finish in one call. An exception also
// ends the drawing.
bool DataViewer::drawMore()
{
    if (!drawPending_)
        return false;
    try {
        if (isStepView(view_))
            drawNextTrace();
        else if (view_ == ViewerView::Capacity)
            drawCapacities();
        else
            drawWhole();
    } catch (const std::exception&) {
        // As for an empty range above.
        drawPending_ = false;
    }
    if (!isStepView(view_) || drawnSegments_ >= segments_.size())
        drawPending_ = false;
    return drawPending_;
}

void DataViewer::showLegends(bool on)
{
    // Depends on each curve's current visibility, so call it after the view's curves are set.
    for (int k = 0; k < graph_.CurveCount(); ++k)
        graph_.setShowLegend(k, graph_.ShowCurve(k) && on);
}

// One step trace: the segments up to the next one whose time goes back.
void DataViewer::drawNextTrace()
{
    // With no segments this draws the empty step curves once. drawnSegments_ 0 then equals the
    // size, so drawMore stops.
    if (segments_.empty()) {
        graph_.DrawCurveEx();
        return;
    }
    const bool byCapacity = isCapacityAxis(view_);
    // q sums (seconds − previous seconds) × current × 1000, and x is q / 3600. For example, points
    // at 0 s and 3600 s at 1 A give x = 0, then 1000. A trace ends where the next segment's time
    // drops back, at a new step's start.
    double q = 0, s = 0;
    while (drawnSegments_ < segments_.size()) {
        const SegmentPoint& e = segments_[drawnSegments_++];
        q += (e.seconds - s) * e.current * 1000;
        s = e.seconds;
        const float x = byCapacity ? static_cast<float>(q / 3600) : e.seconds;
        graph_.AddXY(kStepVoltage, x, e.voltage);
        graph_.AddXY(kStepCurrent, x, e.current);
        if (drawnSegments_ == segments_.size() || segments_[drawnSegments_].seconds < e.seconds)
            break;
    }
    graph_.DrawCurveEx();
    // Leaves the step curves empty so the next call holds only the next trace.
    graph_.Clear(kStepVoltage);
    graph_.Clear(kStepCurrent);
}

void DataViewer::drawCapacities()
{
    for (int k = 0; k < graph_.CurveCount(); ++k)
        graph_.setShowCurve(k, k == kDischargeCapacity || k == kChargeCapacity);
    graph_.Clear(kDischargeCapacity);
    graph_.Clear(kChargeCapacity);
    // The n-th capacity is plotted at x = n, from 1. The current range copies the voltage range so
    // both axes match. maxX is at least 11, so three cycles still span 1–11.
    ranges_ = {};
    ranges_.minX = 1;
    const auto addAll = [&](int curve, const std::vector<float>& caps) {
        for (size_t n = 1; n <= caps.size(); ++n) {
            graph_.AddXY(curve, static_cast<float>(n), caps[n - 1]);
            ranges_.addX(static_cast<double>(n));
            ranges_.addV(caps[n - 1]);
        }
    };
    addAll(kDischargeCapacity, dischargeCaps_);
    addAll(kChargeCapacity, chargeCaps_);
    ranges_.maxI = ranges_.maxV;
    ranges_.minI = ranges_.minV;
    if (ranges_.maxX < 11)
        ranges_.maxX = 11;
    finishRanges(ranges_, graph_);
    graph_.DrawCurve();
}

void DataViewer::drawWhole()
{
    for (int k = 0; k < graph_.CurveCount(); ++k)
        graph_.setShowCurve(k, k <= kWholeCurrent);
    // The whole test is drawn from x = 0 with the ranges saved at load.
    ranges_ = loadedRanges_;
    ranges_.minX = 0;
    finishRanges(ranges_, graph_);
    graph_.DrawCurve();
}

}  // namespace klv
