#!/usr/bin/env python3
"""Reads a workbook with openpyxl and prints what the tests check, as JSON:
sheet names and the active one, every cell's value and type, merged ranges,
bold cells, and each sheet's drawing (anchors, group, shapes)."""
import json
import sys
import zipfile
import posixpath
import xml.etree.ElementTree as ET

import openpyxl
from openpyxl.drawing.spreadsheet_drawing import SpreadsheetDrawing
from openpyxl.xml.functions import fromstring

RELS = "{http://schemas.openxmlformats.org/package/2006/relationships}"
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
RID = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"
XDR = "{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}"
A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"


def relaciones(z, parte):
    carpeta, nombre = posixpath.split(parte)
    rels = posixpath.join(carpeta, "_rels", nombre + ".rels")
    if rels not in z.namelist():
        return {}
    raiz = ET.fromstring(z.read(rels))
    def destino(t):
        return t[1:] if t.startswith("/") else posixpath.normpath(posixpath.join(carpeta, t))
    return {r.get("Id"): destino(r.get("Target")) for r in raiz.iter(RELS + "Relationship")}


def figura(e):
    tipo = {"cxnSp": "line", "sp": "shape"}[e.tag[len(XDR):]]
    if tipo == "shape":
        if e.find(f"{XDR}nvSpPr/{XDR}cNvSpPr[@txBox='1']") is not None:
            tipo = "textbox"
        elif e.find(f"{XDR}spPr/{A}custGeom") is not None:
            tipo = "freeform"
        else:
            tipo = "rect"
    datos = {"kind": tipo}
    parrafos = [''.join(t.text or '' for t in p.iter(A + "t")) for p in e.iter(A + "p")]
    if parrafos:
        datos["paragraphs"] = parrafos
    patt = e.find(f"{XDR}spPr/{A}pattFill")
    if patt is not None:
        datos["pattern"] = patt.get("prst")
        datos["patternBack"] = patt.find(f"{A}bgClr/{A}srgbClr").get("val")
    solido = e.find(f"{XDR}spPr/{A}solidFill/{A}srgbClr")
    if solido is not None:
        datos["fill"] = solido.get("val")
    return datos


def dibujos(ruta):
    salida = {}
    with zipfile.ZipFile(ruta) as z:
        libro = ET.fromstring(z.read("xl/workbook.xml"))
        rels = relaciones(z, "xl/workbook.xml")
        for hoja in libro.iter(MAIN + "sheet"):
            parte = rels[hoja.get(RID)]
            xml = ET.fromstring(z.read(parte))
            d = xml.find(MAIN + "drawing")
            if d is None:
                continue
            destino = relaciones(z, parte)[d.get(RID)]
            crudo = z.read(destino)
            # openpyxl's own reader of drawing parts parses the anchors.
            dib = SpreadsheetDrawing.from_tree(fromstring(crudo))
            anclas = dib.absoluteAnchor + dib.oneCellAnchor + dib.twoCellAnchor
            raiz = ET.fromstring(crudo)
            grupos, figuras = [], []
            for ancla in raiz:
                for e in ancla:
                    nombre = e.tag[len(XDR):]
                    if nombre == "grpSp":
                        hijos = [h for h in e if h.tag[len(XDR):] in ("sp", "cxnSp")]
                        grupos.append(len(hijos))
                        figuras += [figura(h) for h in hijos]
                    elif nombre in ("sp", "cxnSp"):
                        figuras.append(figura(e))
            salida[hoja.get("name")] = {"anchors": len(anclas),
                                        "groups": grupos,
                                        "grouped": [a.grpSp is not None for a in anclas],
                                        "shapes": figuras}
    return salida


def main():
    ruta = sys.argv[1]
    wb = openpyxl.load_workbook(ruta)
    celdas, combinadas, negritas = {}, {}, {}
    for ws in wb.worksheets:
        lista = []
        for fila in ws.iter_rows():
            for c in fila:
                if c.value is not None:
                    lista.append([c.coordinate, c.data_type, c.value])
                if c.font is not None and c.font.b and c.value is not None:
                    negritas.setdefault(ws.title, []).append(c.coordinate)
        celdas[ws.title] = lista
        combinadas[ws.title] = sorted(str(r) for r in ws.merged_cells.ranges)
    print(json.dumps({"sheets": wb.sheetnames, "active": wb.active.title, "cells": celdas,
                      "merged": combinadas, "bold": negritas, "drawings": dibujos(ruta)},
                     ensure_ascii=False, default=str))


if __name__ == "__main__":
    main()
