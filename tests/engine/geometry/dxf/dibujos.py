#!/usr/bin/python3
"""Writes the drawings that the DXF import tests read, with an independent
DXF writer (python3-ezdxf). Usage: dibujos.py FOLDER"""
import math
import sys

import ezdxf


def nuevo():
    doc = ezdxf.new("R2000")
    return doc, doc.modelspace()


def lineas_arcos(carpeta):
    # 100 x 50 with a rounded corner of radius 10 and a hole of radius 10.
    doc, msp = nuevo()
    msp.add_line((0, 0), (100, 0))
    msp.add_line((100, 0), (100, 40))
    msp.add_arc((90, 40), 10, 0, 90)
    msp.add_line((90, 50), (0, 50))
    msp.add_line((0, 50), (0, 0))
    msp.add_circle((30, 25), 10)
    doc.saveas(f"{carpeta}/lineas_arcos.dxf")


def polilinea(carpeta):
    # A slot 20 long and 10 wide: two lines and two half circles.
    doc, msp = nuevo()
    msp.add_lwpolyline([(0, 0, 0), (20, 0, 1), (20, 10, 0), (0, 10, 1)], format="xyb", close=True)
    doc.saveas(f"{carpeta}/polilinea.dxf")


def bloques(carpeta):
    # A 10 x 5 frame of lines inserted scaled 2 by 3 and turned 90 degrees at
    # (100, 0); a quarter arc block mirrored; a hole block in a 3 x 2 array.
    doc, msp = nuevo()
    marco = doc.blocks.new("MARCO")
    for a, b in (((0, 0), (10, 0)), ((10, 0), (10, 5)), ((10, 5), (0, 5)), ((0, 5), (0, 0))):
        marco.add_line(a, b)
    msp.add_blockref("MARCO", (100, 0), dxfattribs={"xscale": 2, "yscale": 3, "rotation": 90})
    gota = doc.blocks.new("GOTA", base_point=(5, 0))
    gota.add_lwpolyline([(5, 0, math.tan(math.pi / 8)), (0, 5, 0), (5, 5, 0)], format="xyb", close=True)
    msp.add_blockref("GOTA", (200, 0), dxfattribs={"xscale": -1})
    agujero = doc.blocks.new("AGUJERO")
    agujero.add_circle((0, 0), 1)
    ref = msp.add_blockref("AGUJERO", (300, 0))
    ref.dxf.column_count = 3
    ref.dxf.row_count = 2
    ref.dxf.column_spacing = 10
    ref.dxf.row_spacing = 5
    doc.saveas(f"{carpeta}/bloques.dxf")


if __name__ == "__main__":
    for dibujo in (lineas_arcos, polilinea, bloques):
        dibujo(sys.argv[1])
