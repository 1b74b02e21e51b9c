#!/usr/bin/python3
"""Reads a DXF file with an independent reader (python3-ezdxf) and prints, for
every block whose name starts with PATTERN-, the parts it places and the area
their outlines enclose, one pattern a line:
  unidades N                     the header's $INSUNITS
  patron NAME INSERTS N AREA A
A part is an INSERT of the pattern block whose block holds, at any depth,
closed outlines on layer P (polylines with bulges, circles). The area of a
part is worked out exactly, arcs included: each closed outline's enclosed
area, counted positive when it lies inside an even number of the part's other
outlines and negative otherwise (holes). Usage: areas.py FILE"""
import math
import sys

import ezdxf
from ezdxf.math import Vec3


def area_con_combas(puntos):
    """Signed area of a closed polyline of (x, y, bulge) vertices."""
    total = 0.0
    n = len(puntos)
    for i in range(n):
        x1, y1, b = puntos[i]
        x2, y2, _ = puntos[(i + 1) % n]
        total += (x1 * y2 - x2 * y1) / 2
        if b:
            cuerda = math.hypot(x2 - x1, y2 - y1)
            theta = 4 * math.atan(abs(b))
            radio = cuerda * (1 + b * b) / (4 * abs(b))
            total += math.copysign(radio * radio * (theta - math.sin(theta)) / 2, b)
    return total


def aplanar(puntos):
    """The outline as a polygon, arcs cut into short chords (for containment only)."""
    res = []
    n = len(puntos)
    for i in range(n):
        x1, y1, b = puntos[i]
        x2, y2, _ = puntos[(i + 1) % n]
        res.append((x1, y1))
        if b:
            theta = 4 * math.atan(b)
            radio = math.hypot(x2 - x1, y2 - y1) * (1 + b * b) / (4 * abs(b))
            cx, cy = centro(x1, y1, x2, y2, b)
            a1 = math.atan2(y1 - cy, x1 - cx)
            for k in range(1, 16):
                a = a1 + theta * k / 16
                res.append((cx + radio * math.cos(a), cy + radio * math.sin(a)))
    return res


def centro(x1, y1, x2, y2, b):
    theta = 4 * math.atan(b)
    mx, my = (x1 + x2) / 2, (y1 + y2) / 2
    cuerda = math.hypot(x2 - x1, y2 - y1)
    # Distance from the chord's middle to the centre, signed to the left.
    d = cuerda / 2 / math.tan(theta / 2)
    nx, ny = -(y2 - y1) / cuerda, (x2 - x1) / cuerda
    return mx + nx * d, my + ny * d


def dentro(p, poligono):
    x, y = p
    c = False
    n = len(poligono)
    for i in range(n):
        xa, ya = poligono[i]
        xb, yb = poligono[(i + 1) % n]
        if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
            c = not c
    return c


def contornos(doc, nombre, matriz, res):
    """Every closed outline on layer P of block nombre, as (area, polygon) in the
    coordinates that matriz maps the block into."""
    det = abs(matriz.determinant())
    for e in doc.blocks[nombre]:
        tipo = e.dxftype()
        if tipo == "INSERT":
            contornos(doc, e.dxf.name, e.matrix44() @ matriz, res)
            continue
        if e.dxf.layer != "P":
            continue
        if tipo == "LWPOLYLINE" and e.closed:
            puntos = [(x, y, b) for (x, y, b) in e.get_points("xyb")]
        elif tipo == "CIRCLE":
            c, r = e.dxf.center, e.dxf.radius
            puntos = [(c.x + r, c.y, 1.0), (c.x - r, c.y, 1.0)]
        else:
            continue
        area = abs(area_con_combas(puntos)) * det
        poligono = [matriz.transform(Vec3(x, y, 0)) for (x, y) in aplanar(puntos)]
        res.append((area, [(v.x, v.y) for v in poligono]))
    return res


def area_pieza(doc, nombre):
    lazos = contornos(doc, nombre, ezdxf.math.Matrix44(), [])
    if not lazos:
        return None
    total = 0.0
    for i, (area, poligono) in enumerate(lazos):
        profundidad = sum(1 for j, (_, otro) in enumerate(lazos) if j != i and dentro(poligono[0], otro))
        total += area if profundidad % 2 == 0 else -area
    return total


doc = ezdxf.readfile(sys.argv[1])
print("unidades", doc.header.get("$INSUNITS", -1))
areas = {}
for bloque in doc.blocks:
    if not bloque.name.startswith("PATTERN-"):
        continue
    n, suma = 0, 0.0
    for e in bloque:
        if e.dxftype() != "INSERT":
            continue
        if e.dxf.name not in areas:
            areas[e.dxf.name] = area_pieza(doc, e.dxf.name)
        if areas[e.dxf.name] is None:
            continue
        n += 1
        suma += areas[e.dxf.name]
    print("patron %s INSERTS %d AREA %.12g" % (bloque.name, n, suma))
