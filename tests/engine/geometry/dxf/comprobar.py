#!/usr/bin/python3
"""Reads a DXF file with an independent reader (python3-ezdxf) and prints what
the export tests compare, one fact a line:
  errores N                      errors of the reader's audit
  bloque NOMBRE CAPA N           entities of a block per layer
  modelo TIPO N                  entities of the model space per kind
  extension X1 Y1 X2 Y2          extents of the model space, inserts expanded
Usage: comprobar.py FILE"""
import sys
from collections import Counter

import ezdxf
from ezdxf import bbox

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("errores", len(auditor.errors))
for bloque in doc.blocks:
    if bloque.name.lower() in ("*model_space", "*paper_space"):
        continue
    for (capa, n) in sorted(Counter(e.dxf.layer for e in bloque).items()):
        print("bloque", bloque.name, capa, n)
msp = doc.modelspace()
for (tipo, n) in sorted(Counter(e.dxftype() for e in msp).items()):
    print("modelo", tipo, n)
ext = bbox.extents(msp)
if ext.has_data:
    print("extension %.6f %.6f %.6f %.6f" % (ext.extmin.x, ext.extmin.y, ext.extmax.x, ext.extmax.y))
