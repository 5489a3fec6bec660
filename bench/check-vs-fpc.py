#!/usr/bin/env python3
"""Generates random small projects (units that use each other through
interface and implementation clauses, names that exist nowhere, include files
that exist or not) and compares the first line of `pasdeps-cli check` with the
first error of the real Free Pascal compiler on each. Prints the agreement
figure and, for each disagreement, the project's folder and both lines.

    bench/check-vs-fpc.py PASDEPS_CLI [COUNT] [SEED]

The projects are written below $PASDEPS_CHECK_DIR (default
/tmp/pasdeps-check-vs-fpc); those that disagree are kept there."""
import os
import random
import re
import shutil
import subprocess
import sys

FPC_LINE = re.compile(r'^(\S+)\((\d+),(\d+)\) (?:Fatal|Error): (.*)$')
OUR_LINE = re.compile(r'^(.*)\((\d+),(\d+)\): (.*)$')


def blank(rng):
    return rng.choice([' ', ' ', '  ', '\n  ', '\t', ' {note} ', '\n'])


def clause(rng, names):
    if not names:
        return ''
    text = 'uses' + rng.choice([' ', '\n  ', '  '])
    for i, name in enumerate(names):
        if i > 0:
            text += ',' + blank(rng)
        text += name
    return text + rng.choice(['', ' ', '\n']) + ';\n'


INCLUDES = os.environ.get('PASDEPS_CHECK_INCLUDES', '1') != '0'


def include(rng, folder, made):
    """An include directive; its file exists in about half the cases."""
    if not INCLUDES:
        return ''
    name = 'inc%d' % rng.randrange(1000)
    if rng.random() < 0.5:
        made.append(name)
        with open(os.path.join(folder, name + '.inc'), 'w') as f:
            f.write('{ nothing to compile }\n')
    spelled = name + rng.choice(['.inc', ''])
    return rng.choice(['{$I %s}', '{$INCLUDE %s}', '{$i %s}']) % spelled


def project(rng, folder):
    count = rng.randint(2, 7)
    units = ['U%d' % i for i in range(1, count + 1)]
    missing = ['Gone%d' % i for i in range(1, 4)]
    made = []
    for unit in units:
        others = [u for u in units if u != unit]
        rng.shuffle(others)
        split = rng.randint(0, len(others))
        intf = others[:rng.randint(0, split)]
        impl = others[split:rng.randint(split, len(others))]
        # A name twice in one module is another error; each part gets its own.
        for part, library in ((intf, 'SysUtils'), (impl, 'Math')):
            if rng.random() < 0.15:
                part.insert(rng.randint(0, len(part)), rng.choice(missing) + unit)
            if rng.random() < 0.2:
                part.insert(rng.randint(0, len(part)), library)
        spelled = rng.choice([unit, unit.lower(), unit.upper()])
        text = 'unit %s;\n' % spelled
        if rng.random() < 0.3:
            text += '{$mode objfpc}{$H+}\n'
        text += 'interface\n'
        if rng.random() < 0.15:
            text += include(rng, folder, made) + '\n'
        text += clause(rng, intf)
        if rng.random() < 0.15:
            text += include(rng, folder, made) + '\n'
        text += 'const %sValue = 1;\nimplementation\n' % unit
        text += clause(rng, impl)
        if rng.random() < 0.15:
            text += include(rng, folder, made) + '\n'
        text += 'end.\n'
        extension = rng.choice(['.pas', '.pas', '.pp'])
        with open(os.path.join(folder, unit.lower() + extension), 'w') as f:
            f.write(text)
    used = units[:]
    rng.shuffle(used)
    used = used[:rng.randint(1, len(used))]
    if rng.random() < 0.2:
        used.insert(rng.randint(0, len(used)), 'GoneMain')
    text = rng.choice(['program Main;\n', '', 'program Main;\n\n']) + clause(rng, used)
    if rng.random() < 0.1:
        text += include(rng, folder, made) + '\n'
    text += 'begin\nend.\n'
    with open(os.path.join(folder, 'main.pas'), 'w') as f:
        f.write(text)


def first_fpc(folder):
    out = os.path.join(folder, 'out')
    os.makedirs(out, exist_ok=True)
    run = subprocess.run(['fpc', '-s', '-FU' + out, 'main.pas'], cwd=folder,
                         capture_output=True, text=True, errors='replace')
    for line in run.stdout.splitlines():
        match = FPC_LINE.match(line)
        if match:
            return '%s(%s,%s): %s' % (os.path.basename(match[1]), match[2], match[3], match[4])
    shutil.rmtree(out)
    return 'compiles' if run.returncode == 0 else 'fpc failed: ' + run.stdout[-200:]


def first_ours(cli, folder):
    run = subprocess.run([cli, 'check', 'main.pas'], cwd=folder, capture_output=True,
                         text=True, errors='replace')
    if run.returncode == 0:
        return 'compiles'
    lines = run.stdout.splitlines()
    match = OUR_LINE.match(lines[0]) if lines else None
    if not match:
        return 'status %d: %s' % (run.returncode, run.stderr.strip())
    return '%s(%s,%s): %s' % (os.path.basename(match[1]), match[2], match[3], match[4])


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if shutil.which('fpc') is None:
        sys.exit('check-vs-fpc: fpc is not installed')
    cli = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    work = os.environ.get('PASDEPS_CHECK_DIR', '/tmp/pasdeps-check-vs-fpc')
    shutil.rmtree(work, ignore_errors=True)
    agree = 0
    verdicts = {}
    for n in range(count):
        rng = random.Random(seed * 1000003 + n)
        folder = os.path.join(work, 'p%04d' % n)
        os.makedirs(folder)
        project(rng, folder)
        expected = first_fpc(folder)
        got = first_ours(cli, folder)
        kind = 'compiles' if expected == 'compiles' else expected.split(': ', 1)[1].split(' ')[0]
        verdicts[kind] = verdicts.get(kind, 0) + 1
        if expected == got:
            agree += 1
            shutil.rmtree(folder)
        else:
            print('%s\n  fpc:    %s\n  check:  %s' % (folder, expected, got))
    print('check agrees with fpc on %d of %d projects (first lines by kind: %s)' %
          (agree, count, ', '.join('%s %d' % kv for kv in sorted(verdicts.items()))))
    sys.exit(0 if agree == count else 1)


if __name__ == '__main__':
    main()
