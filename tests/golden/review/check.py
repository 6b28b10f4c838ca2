#!/usr/bin/env python3
"""Reviews the reference screens of tests/golden against the independent drawing of
review/scenes_*.py: python3 tests/golden/review/check.py [asm] [calc] [box].
Prints one line per screen (OK or BAD with the first differing cells)."""
import os, sys
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from model import G, compare
import scenes_asm, scenes_calc, scenes_box


def fmt(v):
    return "'%s' %02X" % (v[0], v[1])


def check(prefix, scenes):
    bad_screens = 0
    for name, s in sorted(scenes.items()):
        path = G + prefix + name + '.txt'
        if not os.path.exists(path):
            print('MISSING', path)
            bad_screens += 1
            continue
        bad, checked, free, msgs = compare(path, s)
        status = 'OK ' if not bad and not msgs else 'BAD'
        bad_screens += status == 'BAD'
        print('%s %-45s %4d cells compared, %4d free' % (status, prefix + name, checked, free))
        for (pos, want, got) in bad[:12]:
            print('     %s want %s got %s' % (pos, fmt(want), fmt(got)))
        if len(bad) > 12:
            print('     ... %d more' % (len(bad) - 12))
        for m in msgs:
            print('    ', m)
    return bad_screens


which = sys.argv[1:] or ['asm', 'calc', 'box']
failed = 0
if 'asm' in which:
    failed += check('screens/asm/', scenes_asm.scenes())
if 'calc' in which:
    failed += check('screens/calc/', scenes_calc.scenes())
if 'box' in which:
    failed += check('screens/errorbox/', scenes_box.scenes())
sys.exit(1 if failed else 0)
