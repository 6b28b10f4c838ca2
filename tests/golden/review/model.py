# A second, independent drawing of the screens (windows, frames, shadows, label boxes,
# buttons, texts and their colours), used to review the reference files cell by cell after
# they are rewritten. Cells whose text is free prose (credits, the summarised help pages,
# explanation lines without a fixed wording) are marked free: only their attribute counts.
import os

G = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..') + '/'

def parse(path):
    lines = open(path, encoding='utf-8').read().split('\n')
    sec = None; text=[]; hi=[]; lo=[]; header=[]; console=[]
    for l in lines:
        if l == 'text': sec = text; continue
        if l.startswith('attribute high'): sec = hi; continue
        if l.startswith('attribute low'): sec = lo; continue
        if l == 'console': sec = console; continue
        if l.startswith('cursor ') or l.startswith('mouse '): header.append(l); continue
        if sec is console: console.append(l); continue
        if sec is not None and len(l) > 4 and l[3] == '|' and l[0] != ' ' or (sec is not None and len(l)>4 and l[:2].strip().isdigit() and l[3]=='|'):
            sec.append(l[4:-1])
    assert len(text) == 25 and len(hi) == 25 and len(lo) == 25, path
    cells = [[(text[r][c], int(hi[r][c] + lo[r][c], 16)) for c in range(80)] for r in range(25)]
    return cells, header, console

class Screen:
    def __init__(self, ch='\u2400', attr=0):
        self.c = [[[ch, attr] for _ in range(80)] for _ in range(25)]
        self.freech = set()
        self.freeattr = set()
    def copy(self):
        s = Screen(); s.c = [[list(x) for x in row] for row in self.c]
        s.freech = set(self.freech); s.freeattr = set(self.freeattr); return s
    def put(self, col, row, ch, attr):
        if 1 <= col <= 80 and 1 <= row <= 25:
            self.c[row-1][col-1] = [ch, attr & 0xFF]
            self.freech.discard((col,row)); self.freeattr.discard((col,row))
    def setattr(self, col, row, attr):
        if 1 <= col <= 80 and 1 <= row <= 25:
            self.c[row-1][col-1][1] = attr
            self.freeattr.discard((col,row))
    def free(self, col, row, n, attr_too=False):
        for k in range(n):
            self.freech.add((col+k,row))
            if attr_too: self.freeattr.add((col+k,row))
    # writeAt: whole text or nothing
    def write(self, col, row, fg, bg, text):
        n = len(text)
        if row < 1 or row > 25 or n == 0: return
        last = col + n - 1
        if last > 80 or last < 1: return
        for k, ch in enumerate(text):
            self.put(col+k, row, ch, fg + 16*bg)
    def window(self, x1, y1, x2, y2, fg, bg, shadow, fill, style, title):
        fr = {0: '      ', 1: '┌┐└┘─│', 2: '╔╗╚╝═║'}.get(style, '      ')
        if x1 >= x2 or y1 >= y2: return
        w = lambda c, r, ch: self.write(c, r, fg, bg, ch)
        w(x1, y1, fr[0]); w(x2, y1, fr[1])
        for x in range(x1+1, x2): w(x, y1, fr[4])
        for y in range(y1+1, y2):
            w(x1, y, fr[5]); w(x2, y, fr[5])
            for x in range(x1+1, x2): w(x, y, fill)
        w(x1, y2, fr[2]); w(x2, y2, fr[3])
        for x in range(x1+1, x2): w(x, y2, fr[4])
        wd = x2 - x1; n = len(title)
        if n < wd and n > 0: self.write(x1 + (wd-n)//2 + 1, y1, fg, bg, title)
        if shadow:
            if 0 <= y2 < 25:
                for x in range(x2-1, x1-2, -1):
                    if 1 <= x <= 80: self.setattr(x, y2+1, 8)
            if 1 < x1 < 82:
                for y in range(y2, y1, -1):
                    if 1 <= y <= 25: self.setattr(x1-1, y, 8)
    def labelbox(self, c, r, fg, bg, shadow, style, upper, lower):
        fr = {0: '      ', 1: '┌┐└┘─│', 2: '╔╗╚╝═║'}.get(style, '      ')
        upper = upper[:80]; lower = lower[:80]
        L = max(len(upper), len(lower))
        def widen(t):
            k = 0
            while len(t) < L:
                k += 1
                t = t + ' ' if k % 2 == 1 else ' ' + t
            return t
        if len(upper) < L: upper = widen(upper)
        else: lower = widen(lower)
        self.write(c, r, fg, bg, upper); self.write(c, r+1, fg, bg, lower)
        w = lambda x, y, ch: self.write(x, y, fg, bg, ch)
        w(c+L, r, fr[5]); w(c+L, r+1, fr[5]); w(c+L, r-1, fr[1]); w(c+L, r+2, fr[3])
        for x in range(c+L-1, c-1, -1): w(x, r-1, fr[4]); w(x, r+2, fr[4])
        w(c-1, r-1, fr[0]); w(c-1, r+2, fr[2]); w(c-1, r, fr[5]); w(c-1, r+1, fr[5])
        if shadow:
            if 2 < c < 83:
                for y in range(r, r+4):
                    if 1 <= y <= 25: self.setattr(c-2, y, 8)
            if -3 < r < 23:
                for x in range(c-1, c+L):
                    if 1 <= x <= 80: self.setattr(x, r+3, 8)
    def boxed(self, c, r, fg, bg, text, shadow):
        n = len(text)
        if shadow:
            if not (c >= 3 and 2 <= r <= 23 and c + n <= 79): return
        else:
            if not (c >= 2 and 2 <= r <= 24 and c + n <= 79): return
        text = text[:80]
        self.write(c, r, fg, bg, text)
        w = lambda x, y, ch: self.write(x, y, fg, bg, ch)
        w(c+n, r, '║'); w(c+n, r-1, '╗'); w(c+n, r+1, '╝')
        for x in range(c+n-1, c-1, -1): w(x, r-1, '═'); w(x, r+1, '═')
        w(c-1, r-1, '╔'); w(c-1, r+1, '╚'); w(c-1, r, '║')
        if shadow:
            for y in range(r, r+3): self.setattr(c-2, y, 8)
            for x in range(c-1, c+n): self.setattr(x, r+2, 8)
    def clear(self, attr):
        for r in range(1, 26):
            for c in range(1, 81): self.put(c, r, ' ', attr)

def compare(path, model, expect_header=None, expect_console=None):
    cells, header, console = parse(path)
    bad = []; checked = 0; free = 0
    for r in range(25):
        for c in range(80):
            want = model.c[r][c]; got = cells[r][c]
            fc = (c+1, r+1) in model.freech; fa = (c+1, r+1) in model.freeattr
            ok = True
            if not fc:
                ok = ok and want[0] == got[0]
            if not fa:
                ok = ok and want[1] == got[1]
            if fc: free += 1
            else: checked += 1
            if not ok:
                bad.append(((c+1, r+1), want, got))
    msgs = []
    if expect_header is not None and header != expect_header:
        msgs.append('header %r != %r' % (header, expect_header))
    if expect_console is not None and console != expect_console:
        msgs.append('console %r\n   != %r' % (console, expect_console))
    return bad, checked, free, msgs
