"""Opens the report page in headless chromium and checks that every chart is
drawn: one bar per day with the hits expected, bar heights ordered as the hits
are (equal hits, equal heights; no hits, no height), inside each bar a narrower
one with the day's visitors, ordered the same way on the same scale, a legend
naming both, the counter's name shown as text; and that no hostile name or
referer turned into markup. Saves a screenshot of the whole page.

usage: page_check.py PAGE SCREENSHOT WORK_DIR DAYS...
  DAYS: the hits per day of each chart in page order, then its visitors per
  day, as "3,0,1,2/2,0,1,2".
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import browser  # noqa: E402

# What the page shows of each chart, measured by the browser after layout.
CHARTS = """
return Array.from(document.querySelectorAll('svg.chart')).map(svg => ({
  title: svg.querySelector('.chart-title').textContent,
  bars: Array.from(svg.querySelectorAll('rect.bar')).map(bar => {
    const box = bar.getBoundingClientRect();
    return {count: Number(bar.dataset.hits), height: box.height, width: box.width,
            left: box.left, right: box.right, bottom: box.bottom};
  }),
  visitors: Array.from(svg.querySelectorAll('rect.visitors')).map(bar => {
    const box = bar.getBoundingClientRect();
    return {count: Number(bar.dataset.visitors), height: box.height, width: box.width,
            left: box.left, right: box.right, bottom: box.bottom};
  }),
  labels: Array.from(svg.querySelectorAll('g.axes text')).map(t => t.textContent),
  legend: Array.from(svg.querySelectorAll('g.legend text')).map(t => t.textContent),
}));
"""

# Elements the page must not hold: anything a hostile text could have opened.
INJECTED = """
return document.querySelectorAll('script, b, iframe, img, link, object, embed, svg:not(.chart)').length +
       document.querySelectorAll('[onload], [onerror], [onclick]').length;
"""


def check_heights(name, what, bars, failures):
    """Bars of more drawn taller, of as many equally tall, of none not at all."""
    for bar in bars:
        if bar["count"] > 0 and (bar["height"] <= 0 or bar["width"] <= 0):
            failures.append(f"{name}: a bar of {bar['count']} {what} is not drawn: {bar}")
        if bar["count"] == 0 and bar["height"] > 0.01:
            failures.append(f"{name}: a day without {what} has a bar of height {bar['height']}")
    for a in bars:
        for b in bars:
            if a["count"] > b["count"] and not a["height"] > b["height"]:
                failures.append(f"{name}: {a['count']} {what} drawn no taller than {b['count']}: {a}, {b}")
            if a["count"] == b["count"] and abs(a["height"] - b["height"]) > 0.01:
                failures.append(f"{name}: equal {what} drawn at different heights: {a}, {b}")


def check_chart(number, chart, hits, visitors, failures):
    name = f"chart {number} ({chart['title']!r})"
    for what, bars, expected in (("hits", chart["bars"], hits), ("visitors", chart["visitors"], visitors)):
        counts = [bar["count"] for bar in bars]
        if counts != expected:
            failures.append(f"{name}: bars with {what} {counts}, expected {expected}")
            return
        check_heights(name, what, bars, failures)
    # Each day's visitors inside its hits bar, narrower, on the same scale.
    for bar, inner in zip(chart["bars"], chart["visitors"]):
        if not (bar["left"] < inner["left"] and inner["right"] < bar["right"]):
            failures.append(f"{name}: the visitors' bar is not inside its day's bar: {inner}, {bar}")
        if abs(bar["bottom"] - inner["bottom"]) > 0.01:
            failures.append(f"{name}: the visitors' bar does not stand on the axis: {inner}, {bar}")
        if inner["count"] == bar["count"] and abs(inner["height"] - bar["height"]) > 0.01:
            failures.append(f"{name}: as many visitors as hits drawn at another height: {inner}, {bar}")
    for label in ("0", str(max(hits)), "day", "hits and visitors per day"):
        if label not in chart["labels"]:
            failures.append(f"{name}: no axis label {label!r} among {chart['labels']}")
    if not any("hits" in text for text in chart["legend"]) or \
            not any("visitors" in text for text in chart["legend"]):
        failures.append(f"{name}: the legend does not name hits and visitors: {chart['legend']}")


def main():
    page, screenshot, work_dir, *expected = sys.argv[1:]
    browser.require()
    failures = []
    with browser.start(work_dir) as driver:
        driver.get("file://" + os.path.abspath(page))
        charts = driver.execute_script(CHARTS)
        if len(charts) != len(expected):
            failures.append(f"{len(charts)} charts, expected {len(expected)}")
        for number, (chart, days) in enumerate(zip(charts, expected), 1):
            hits, visitors = ([int(n) for n in part.split(",")] for part in days.split("/"))
            check_chart(number, chart, hits, visitors, failures)
        injected = driver.execute_script(INJECTED)
        if injected:
            failures.append(f"{injected} elements or handlers made from hostile text")
        # The whole page in one picture: the window as tall as the page.
        height = driver.execute_script("return document.documentElement.scrollHeight")
        driver.set_window_size(1000, height + 200)
        if not driver.save_screenshot(screenshot):
            failures.append(f"the screenshot could not be saved to {screenshot}")
        titles = [chart["title"] for chart in charts]
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print(f"{len(charts)} charts drawn ({titles}); screenshot in {screenshot}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
