#!/usr/bin/python3
"""Prints every filled cell of a workbook as JSON, by sheet: [row, column,
kind ("n" a number, "s" a text, "b" a boolean), value, number format, the
text it shows]. ".xls" books are read by xlrd, ".xlsx" books by openpyxl."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from formato_numero import mostrar  # noqa: E402


def xls(archivo):
    import xlrd
    libro = xlrd.open_workbook(archivo, formatting_info=True)
    salida = {}
    for hoja in libro.sheets():
        lista = []
        for f in range(hoja.nrows):
            for c in range(hoja.ncols):
                celda = hoja.cell(f, c)
                if celda.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                formato = libro.format_map[libro.xf_list[celda.xf_index].format_key].format_str
                if celda.ctype == xlrd.XL_CELL_NUMBER:
                    lista.append([f + 1, c + 1, "n", celda.value, formato, mostrar(celda.value, formato)])
                else:
                    lista.append([f + 1, c + 1, "s", celda.value, formato, str(celda.value)])
        salida[hoja.name] = lista
    return salida


def xlsx(archivo):
    import openpyxl
    libro = openpyxl.load_workbook(archivo)
    salida = {}
    for hoja in libro.worksheets:
        lista = []
        for fila in hoja.iter_rows():
            for c in fila:
                if c.value is None:
                    continue
                if c.data_type == "n":
                    lista.append([c.row, c.column, "n", c.value, c.number_format, mostrar(c.value, c.number_format)])
                else:
                    lista.append([c.row, c.column, c.data_type, c.value, c.number_format, str(c.value)])
        salida[hoja.title] = lista
    return salida


archivo = sys.argv[1]
print(json.dumps(xls(archivo) if archivo.lower().endswith(".xls") else xlsx(archivo), ensure_ascii=False))
