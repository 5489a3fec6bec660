#!/usr/bin/env python3
"""Counts the results of scripts/test.sh's runs from the XML reports that
ctest (--output-junit) and Google Test (--gtest_output=xml) write.

    test-summary.py [--run] LABEL=REPORT[,LOG] ...

Each argument names one run's report; LOG is what the run printed, shown
when the report is missing (a crash before it was written). With --run it
prints one line for the runs given; otherwise every failed test with its
output, every skipped test with its reason, and last one line
"N passed, N failed, N skipped". Exits 1 when a test failed or a report is
missing."""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

OUTPUT_LINES = 60  # of a failed test's output


def full_name(case):
    name, suite = case.get("name", "?"), case.get("classname", "")
    return name if not suite or name.startswith(suite) else suite + "." + name


def skip_reason(case, skipped):
    # Google Test's own report: "FILE:LINE\nREASON"; ctest's: the test's
    # output holds "FILE:LINE: Skipped" and the reason on the next lines.
    message = skipped.get("message", "") if skipped is not None else ""
    if message and message != "SKIP_REGULAR_EXPRESSION_MATCHED":
        lines = message.splitlines()
        return " ".join(lines[1:] if len(lines) > 1 and re.search(r":\d+$", lines[0]) else lines)
    output = case.findtext("system-out") or ""
    match = re.search(r": Skipped\n(.*?)\n\[  SKIPPED \]", output, re.S)
    return " ".join(match.group(1).split()) if match else "no reason given"


def read_report(label, path):
    """Yields (outcome, name, detail) for each test in one report."""
    root = ElementTree.parse(path).getroot()
    for case in root.iter("testcase"):
        name = full_name(case)
        failure = case.find("failure")
        if failure is None:
            failure = case.find("error")
        skipped = case.find("skipped")
        if failure is not None:
            output = case.findtext("system-out") or failure.get("message", "")
            yield "failed", name, output
        elif skipped is not None or case.get("result") == "skipped":
            yield "skipped", name, skip_reason(case, skipped)
        elif case.get("status") in ("notrun", "disabled"):
            yield "failed", name, "not run"
        else:
            yield "passed", name, ""


def tail(text, count):
    lines = text.rstrip("\n").splitlines()
    cut = lines[-count:]
    return ("    [... %d lines]\n" % (len(lines) - count) if len(lines) > count else "") + "".join(
        "    " + line + "\n" for line in cut)


def main(arguments):
    brief = arguments[:1] == ["--run"]
    if brief:
        arguments = arguments[1:]
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    failed, skipped = [], []
    for argument in arguments:
        label, _, files = argument.partition("=")
        report, _, log = files.partition(",")
        if not os.path.exists(report):
            counts["failed"] += 1
            shown = open(log, errors="replace").read() if log and os.path.exists(log) else ""
            failed.append((label, os.path.basename(report), "no results: the run ended early\n" +
                           shown))
            continue
        for outcome, name, detail in read_report(label, report):
            counts[outcome] += 1
            if outcome == "failed":
                failed.append((label, name, detail))
            elif outcome == "skipped":
                skipped.append((label, name, detail))
    if not brief:
        for label, name, output in failed:
            sys.stdout.write("FAILED %s: %s\n%s" % (label, name, tail(output, OUTPUT_LINES)))
        for label, name, reason in skipped:
            sys.stdout.write("skipped %s: %s: %s\n" % (label, name, reason))
    line = "%d passed, %d failed" % (counts["passed"], counts["failed"])
    if counts["skipped"]:
        line += ", %d skipped" % counts["skipped"]
    if brief:
        line = " ".join(a.partition("=")[0] for a in arguments) + ": " + line
    print(line)
    return 1 if counts["failed"] else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
