"""Grids four points with kelvane's engine through ctypes, as
examples/c/call_minc.c does: writes points.dat and grid.grd in the current
directory.

    python3 call_minc.py [LIBRARY]

LIBRARY is the path of libminc.so; without it the dynamic loader looks for
libminc.so.1 (an installed library).
"""
import ctypes
import struct
import sys

MINC_OK = 0

lib = ctypes.CDLL(sys.argv[1] if len(sys.argv) > 1 else "libminc.so.1")
F, I = ctypes.c_float, ctypes.c_int32
PF, PI, NAME = ctypes.POINTER(F), ctypes.POINTER(I), ctypes.c_char_p
# MINC(outfil, outfil_len, xoi, yoi, delxi, delyi, nci, nri, radiusi, datfil,
#      datfil_len, izchani, dvali, maxchn, iglog, nohead, datmin, datmax,
#      grdrot, ierr): by reference, each name followed by its length by value.
lib.MINC.argtypes = [NAME, I, PF, PF, PF, PF, PI, PI, PF, NAME, I, PI, PF, PI, PI, PI,
                     PF, PF, PF, PI]
lib.MINC.restype = None

with open("points.dat", "wb") as f:
    f.write(struct.pack("<12f", 0, 0, 1, 90, 0, 2, 0, 90, 3, 90, 90, 4))

out = b"grid.grd".ljust(80, b"\0")  # NUL-terminated names in 80-byte buffers
dat = b"points.dat".ljust(80, b"\0")
ref = ctypes.byref
nc, nr = I(10), I(10)
datmin, datmax, ierr = F(0), F(0), I(-1)
lib.MINC(out, len(out), ref(F(0)), ref(F(0)), ref(F(10)), ref(F(10)), ref(nc), ref(nr),
         ref(F(0)), dat, len(dat), ref(I(1)), ref(F(-99999)), ref(I(1)), ref(I(1)), ref(I(1)),
         ref(datmin), ref(datmax), ref(F(0)), ref(ierr))
if ierr.value != MINC_OK:
    sys.exit(f"MINC failed with status {ierr.value}")
print(f"grid.grd: {nc.value} x {nr.value} nodes, values {datmin.value:g} to {datmax.value:g}")
