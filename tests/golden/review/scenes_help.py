# The help pager's pages and the bibliography; rows of free prose are marked free.
from model import *
HC = (0, 3)

ASM_PAGES = {
 1: {7: '"Modos de Direccionamiento en SIC/XE"', 9: "Conjunto de Instrucciones:", 'free': [11,13,15,17,19,21,23]},
 2: {7: "Las letras de la columna Notas tienen los siguientes significados:",
     9: "P = Instrucción privilegiada.", 11: "X = Instrucción disponible sólo en la versión XE.",
     13: "F = Instrucción de punto flotante.",
     15: 'C = Activación del código de condición "CC" para indicar el resultado',
     17: "    de una operación (<,=,>).", 'free': [19,21,23]},
 3: {7: "Nemonico       Formato    CodOp     Efecto                          Notas",
     9: "ADD m           3/4       18      A<-(A)+(m..m+2)",
     11: "ADDF m          3/4       58      F<-(F)+(m..m+5)                   X F",
     13: "ADDR r1,r2       2        90      r2<-(r2)+(r1)                     X",
     15: "AND m           3/4       40      A<-(A)&(m..m+2)",
     17: "CLEAR r1         2        B4      r1<-0                             X",
     19: "COMP m          3/4       28      (A):(m..m+2)                          C",
     21: "COMPF m         3/4       88      (F):(m..m+5)                      X F C",
     23: "COMPR r1,r2      2        A0      (r1):(r2)                         X   C"},
 4: {5: "Nemonico       Formato   CodOp    Efecto                          Notas",
     7: "DIV m           3/4       24      A<-(A)/(m..m+2)",
     9: "DIVF m          3/4       64      F<-(F)/(m..m+5)                  X F",
     11: "DIVR r1,r2       2        9C      r2<-(r2)/(r1)                    X",
     13: "FIX              1        C4      A<-(F)[conv. a ent.]             X F",
     15: "FLOAT            1        C0      F<-(A)[conv a p.f.]              X F",
     17: "HIO              1        F4     Stop channel(I/O)=(A)           P X",
     19: "J m             3/4       3C     CP<-m",
     21: "JEQ m           3/4       30     CP<-m si CC está en = ",
     23: "JGT m           3/4       34     CP<-m si CC está en >"},
 5: {5: "Nemonico       Formato    CodOp    Efecto                          Notas",
     7: "JLT m            3/4       38      CP<-m si Cc está en <",
     9: "JSUB m           3/4       48      L<-(CP); CP<-m",
     11: "LDA m            3/4       00      A<-(m..m+2)",
     13: "LDB m            3/4       68      B<-(m..m+2)",
     15: "LDCH m           3/4       50      A[byte más a derecha]<-(m)",
     17: "LDF m            3/4       70      F<-(m..m+5)                     X F",
     19: "LDL m            3/4       08      L<-(m..m+2)",
     21: "LDS m            3/4       6C      S<-(m..m+2)                     X",
     23: "LDT m            3/4       74      T<-(m..m+2)                     X"},
 6: {5: "Nemonico       Formato    CodOp    Efecto                          Notas",
     7: "LDX m            3/4      04      X<-(m..m+2)",
     9: "LPS m            3/4      D0    Carga el estado del proce-       P X",
     10: "                                -sador usando inf. que",
     11: "                                empieza en m.",
     13: "MUL m            3/4      20      A<-(A)*(m..m+2)",
     15: "MULF m           3/4      60      F<-(F)*(m..m+5)                  X F",
     17: "MULR r1,r2        2       98      r2<-(r2)*(r1)                    X",
     19: "NORM              1       C8      F<-(F)[normalizado]              X F",
     21: "OR m             3/4      44      A<-(A) | (m..m+2)"},
 7: {5: "Nemonico       Formato    CodOp    Efecto                          Notas",
     7: "RD m             3/4      D8      A[byte más ala derecha]        P",
     8: "                                   <-datos del disp. especi-",
     9: "                                    -cado por (m).",
     11: "RMO r1,r2         2       AC      r2<-(r1)                         X",
     13: "RSUB             3/4      4C      PC<-(L)",
     15: "SHIFTL r1,n       2       A4      r1<-(r1);Corrimiento cir-        X",
     16: "                                  -cular a la izquierda de n bits.",
     17: "                                  {r2=n-1 en la inst. ensamblada}.",
     19: "SHIFTR r1,n        2      A8      r1<-(r1);Corrimiento cir-        X",
     20: "                                  -cular a la derecha de n bits",
     21: "                                  con las posiciones de bits vacan-",
     22: "                                  -tes iguales al bit de más a la ",
     23: "                                  izq. de (r1).{r2=n-1 en la inst. ens.}"},
 8: {5: "Nemonico       Formato    CodOp    Efecto                          Notas",
     7: "SIO               1       F0     Arranca el canal de E/S         P X",
     8: "                                 # (A); La dirección del prog. ",
     9: "                                 la da (S).",
     11: "SSK m            3/4      EC     Clave de protección para la     P X",
     12: "                                 dirección m<-(A).",
     14: "STA m            3/4      0C      m..m+2<-(A)",
     16: "STB m            3/4      78      m..m+2<-(B)                      X",
     18: "STCH m           3/4      54      m<-(A)[byte más a la derecha]",
     20: "STF m            3/4      80      m..m+5<-(F)                      X F",
     22: "STI m            3/4      D4      Valor del reloj programable",
     23: "                                  de interrupciones<-(m..m+2)"},
 9: {5: "Nemonico       Formato    CodOp    Efecto                          Notas",
     7: "STL m            3/4      14     m..m+2<-(L)",
     9: "STS m            3/4      7C     m..m+2<-(S)                       X",
     11: "STSW m           3/4      E8     m..m+2<-(SW)                      P",
     13: "STT m            3/4      84     m..m+2<-(T)                       X",
     15: "STX m            3/4      10     m..m+2<-(X)",
     17: "SUB m            3/4      1C     A<-(A)-(m..m+2)",
     19: "SUBF m           3/4      5C      F<-(F)-(m..m+5)",
     21: "SUBR r1,r2        2       94      r2<-(r2)-(r1)                    X"},
 10: {5: "Nemonico       Formato    CodOp    Efecto                          Notas",
     7: "SVC n             2       B0     Generá una interrupción por       X",
     8: "                                 SVC.{r1=n en la inst. ensamblada}",
     10: "TD m             3/4      E0     Prueba el disp. especificado    P     C",
     11: "                                 por (m)",
     13: "TIO               1       F8     Prueba el canal de E/S # (A)    P X   C",
     15: "TIX m            3/4      2C     X<-(X)+1;(X):(m..m+2)                 C",
     17: "TIXR r1           2       B8     X<-(X)+1;(X):(r1)                 X   C",
     19: "WD m             3/4      DC     Disp. especificado por          P",
     20: "                                 (m)<-(A)[byte más a la derecha]"},
}

OPCODE_PAGE = {1: {7: "Tabla de Codigos de Operación Validos:",
  9: "[18] [58] [90] [40] [B4] [28] [88] [A0] [24] [64] [9C] [C4] [C0]",
  11: "[F4] [3C] [30] [34] [38] [48] [00] [68] [50] [70] [08] [6C] [74]",
  13: "[04] [D0] [20] [60] [98] [C8] [44] [D8] [AC] [4C] [A4] [A8] [F0]",
  15: "[EC] [0C] [78] [54] [80] [D4] [14] [7C] [E8] [84] [10] [1C] [5C]",
  17: "[94] [B0] [E0] [F8] [2C] [B8] [DC]"}}

ADDR_PAGES = {
 1: {7: "Modos de Direccionamiento en SIC:", 'free': list(range(9,20)),
     21: "Modo          Indicación       Cálculo de la dirección objetivo",
     22: "Directo        x=0             TA=dirección.",
     23: "Por indice     x=1             TA=dirección + (X)."},
 2: {7: "Formato de las instrucciones y nuevos modos de direccionamiento en SIC/XE:", 'free': list(range(9,20)),
     21: "El nuevo conjunto de formatos de instrucciones es como sigue:",
     23: "La activación de los bits de banderas en los formatos 3 y 4..."},
 3: {'free': list(range(7,18)),
     19: "Modo                    Indicación      Calculo de la dirección objetivo",
     20: "Relativo a una base     b=1, p=0        TA=(B) + desp(0<=desp<=4095)",
     21: "Relativo al PC          b=0, p=1        TA=(PC) + desp(-2048<=desp<=2047)"},
 4: {'free': list(range(7,24))}, 5: {'free': list(range(7,24))}, 6: {'free': list(range(7,24))},
 7: {'free': [7, 8, 9]},
}

def page(base, pages, n):
    s = base.copy(); fg, bg = HC
    s.window(2,3,80,24,fg,bg,True,' ',2," AYUDA ")
    s.write(4,3,fg,bg,"Pagina %d" % n)
    for row, t in pages[n].items():
        if row == 'free':
            for r in t: s.free(4, r, 76)
        else:
            s.write(4,row,fg,bg,t)
    if n > 1: s.write(67,3,fg,bg,"[PageUp]")
    s.write(67,24,fg,bg,"[PageDown]"); s.write(4,24,fg,bg,"[Esc]")
    return s

def bibliography(base, pages, last, runs):
    s = page(base, pages, last); fg, bg = HC
    s.write(67,24,fg,bg,'═'*runs[0]); s.write(4,24,fg,bg,'═'*runs[1])
    s.window(10,5,70,21,fg,bg,True,' ',2," BIBLIOGRAFIA ")
    s.write(12,7,fg,bg,"  BIBLIOGRAFIA:")
    for r in (9,11,13,17,19): s.free(12, r, 58)
    s.write(12,15,fg,bg,"Investigación por:")
    s.write(65,3,fg,bg,'═'*runs[2])
    s.write(60,5,fg,bg,"[PageUp]"); s.write(12,21,fg,bg,"[Esc]")
    return s
