// Error function, complementary error function, normal distribution and factorial.
//
// erf, erfc of a real x: for |x| <= 1/2 erf by its Taylor polynomial in x^2 (degree 12,
//   the leading product exact); for 1/2 < |x| <= 1.5 erfc by its Taylor polynomials of
//   degree 13 about the centres of eight pieces of width 1/8; beyond, the continued
//   fraction erfc t = e^(-t^2) / sqrt(pi) / (t + (1/2) / (t + 1 / (t + (3/2) / (t + ...))))
//   of fixed depth (120 for erf, 115 for erfc), with t^2 carried to twice the precision
//   in e^(-t^2). Negative x by erf(-x) = -erf x and erfc(-x) = 2 - erfc x. The block
//   forms interleave several elements' continued fractions, bit for bit the same.
//   docs/accuracy.md#erf, docs/accuracy.md#erfc.
// erf, erfc of a complex z (erfc = unit + res, erf = (1 - unit) - res): for
//   1/2 <= Re z <= 1.5, |Im z| <= 1.2 the Taylor polynomials of erfc (degree 30 about
//   the real centres, 24 about centre + 0.875i); the continued fraction (depth 120) for
//   Re z > 0.1, |z|^2 > 1.5 outside a band where it converges slowly; the power series of
//   erf for |z|^2 <= 36; the asymptotic series beyond; the left half-plane by
//   erfc(-z) = 2 - erfc z. Every loop has a fixed bound.
// cnorm: erfc(-x / sqrt 2) / 2 for negative x, with the rounding of x / sqrt 2 carried as a
//   correction, (erf(x / sqrt 2) + 1) / 2 otherwise; "must be real" for a complex
//   argument. docs/accuracy.md#cnorm.
// fact: the factorial of a whole number 0 to 170 (within the tolerance of nonint);
//   "domain error" below 0 or off the integers, "overflow" above 170.
//   docs/accuracy.md#fact.
#include "kernels/erf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/constants.h"
#include "engine/errors.h"
#include "kernels/arith.h"
#include "kernels/explog.h"
#include "kernels/power.h"
#include "tov/elementary.h"
#include "tov/host/utility.h"

namespace Tov {

namespace {

constexpr double RECIP_SQRT_PI = 0x1.20dd750429b6dp-1;  // 1/sqrt(pi), 0.5641895835477563: continued fractions
// 2/sqrt(pi), 1.128379167095513: the power series. Deliberately 2 ulps above the
// nearest double (0x1.20dd750429b6dp+0, which is ERF_TAYLOR[0]): the complex series'
// results are defined with this value, and the nearest would change them.
constexpr double TWO_RECIP_SQRT_PI = 0x1.20dd750429b6fp+0;
constexpr double SQRT_PI = 0x1.c5bf891b4ef6bp+0;  // sqrt(pi), 1.772453850905516: asymptotic series
constexpr double CF_FROM = 1.5;                   // real forms: |x| above it uses the continued fraction
constexpr int ERF_DEPTH = 120;                    // real erf and the complex continued fraction
constexpr int ERFC_DEPTH = 115;                   // real erfc
constexpr double NEGLIGIBLE = 1e-16;              // relative size of a term that no longer counts
// Most terms of the complex series that can count in double precision. Both series stop
// earlier in round-to-nearest (a term below NEGLIGIBLE of the sum, or exactly 0); the
// bounds only keep a directed rounding mode, which can hold a vanishing term at the
// smallest subnormal instead of 0, from running on.
// Power series, |z|^2 <= 36: the n-th term is at most 6^(2n+1)/(n! (2n+1)), below
// 2^-1075 from n = 470 on.
constexpr std::int64_t SERIES_TERMS = 470;
// The complex power series serves up to this |z|^2, the asymptotic series beyond.
constexpr double SERIES_REACH = 36.0;
// Asymptotic series, |z|^2 = R > 36: the j-th term is (2j-1)!!/(2R)^j in modulus and its
// imaginary part at most 2j times that; the series runs at most R + 1 terms (n < 2R), and
// beyond the j where 2j (2j-1)!!/(2R)^j < 2^-1075 every term is 0; the larger of the two
// counts, maximised over R, is 754 (at R near 752).
constexpr int ASYMPTOTIC_TERMS = 754;

// ---- the real forms, in pieces shared by the scalar and the interleaved paths ----

// Taylor polynomials of erfc about the centres 0.5625, 0.6875, ..., 1.4375 of the eight
// pieces of width 1/8 of [0.5, 1.5], degree 13 for a real argument and 30 for a complex
// one, and of erf(t)/t about 0 in powers of t^2, degree 12 (tools/erf_taylor_tables.py
// prints them). Each coefficient is the double nearest the exact one; the leading one
// has its remainder beside it. The coefficients of erfc follow from erfc(c), erfc'(c) =
// -2/sqrt(pi) e^(-c^2) and the recurrence (n + 2)(n + 1) a[n + 2] = -2c (n + 1) a[n + 1]
// - 2n a[n] (from f'' = -2x f'), evaluated to 80 digits. Within a piece (|h| <= 1/16)
// the terms beyond degree 13 add less than 1e-4 ulp, and for t <= 1/2 the powers of t^2
// beyond 12 less than 1e-3 ulp; for |h| <= 0.61 (|Im z| <= 0.6) the terms beyond degree
// 30 add less than 1e-3 ulp of |erfc z|. The real sums add no term much larger than the
// result, so the value is within about one ulp: unlike 1 - e^(-t^2) * (series), which
// loses log2(erf/erfc) bits of erfc as erfc falls below erf. The complex sums add terms
// up to about 6 times |erfc z|. The tables stand as the tool prints them: the shortest
// decimal that reads back as each double.
constexpr int ERFC_TERMS = 31;
// (the generated tables keep the layout the tool prints them in)
// clang-format off
constexpr double ERFC_TAYLOR[8][ERFC_TERMS] = {
    {0.42632554338440803, -0.8223213592243077, 0.4625557645636731, 0.1006487080300585, -0.18249270398801165,
     0.010866245988285072, 0.04662729994066633, -0.010080874630532106, -0.00857394127808135, 0.003031912726808078,
     0.0011831660454485534, -0.0006171367917621966, -0.00012141100841601427, 9.75388335409264e-05,
     8.172300887078537e-06, -1.2689159100169396e-05, -6.122860426183532e-08, 1.4035914995654226e-06,
     -8.132147742748358e-08, -1.3472324873484744e-07, 1.5282322708149403e-08, 1.1370550454740098e-08,
     -1.904593426015608e-09, -8.506411695754898e-10, 1.9168922283958795e-10, 5.658980797300609e-11,
     -1.6604109300832334e-11, -3.3387752159557818e-12, 1.276228810618966e-12, 1.7252789917132363e-13,
     -8.861785759209946e-14},
    {0.33091533711391874, -0.7033687321576001, 0.48356600335835004, 0.012821825846622918, -0.1655961704208933,
     0.04169239911175879, 0.03460447064912683, -0.016724068427925814, -0.004540794449477428, 0.003945634679655738,
     0.0002647275781211011, -0.000678740258481531, 3.766208217508436e-05, 9.173629058144097e-05,
     -1.3976242672226824e-05, -1.0076670874652853e-05, 2.496525548383609e-06, 9.094726624086256e-07,
     -3.3054817330744156e-07, -6.64941614986377e-08, 3.588656370584159e-08, 3.6664229405656874e-09,
     -3.336213226498913e-09, -1.0488006601218724e-10, 2.7193879357533985e-10, -6.915828585709337e-12,
     -1.9715893052280854e-11, 1.4966304927414636e-12, 1.2826243805232507e-12, -1.6034370105687708e-13,
     -7.521064394213686e-14},
    {0.25053597441363795, -0.5831131597762814, 0.47377944231822866, -0.06225947799694671, -0.13263356783648328,
     0.06178375294594108, 0.018635851666869832, -0.01903659721931885, -0.00012658797558367995,
     0.003724416732681274, -0.0005827131900680528, -0.0005233673804514279, 0.00015916254338583583,
     5.391290239684369e-05, -2.72462148593043e-05, -3.7232574965179195e-06, 3.5568684064089366e-06,
     7.065862620921042e-08, -3.7833899854286077e-07, 2.5333398877969367e-08, 3.378430330838338e-08,
     -4.906330987822133e-09, -2.562648457523604e-09, 5.883015491007874e-10, 1.6443616256050115e-10,
     -5.5791469330826275e-11, -8.656011325137289e-12, 4.494715021407926e-12, 3.345330255858019e-13,
     -3.1765500470465766e-13, -4.3268475127562265e-15},
    {0.1848975989656002, -0.46854458689539813, 0.4392605502144357, -0.11835631491888964, -0.0909406607865824,
     0.06960964227063529, 0.0024978296668484454, -0.01724278586805709, 0.0035060287235012142,
     0.0026223412680594594, -0.0011149829830502534, -0.00023905647175343655, 0.00020628938932514923,
     3.959814863844529e-06, -2.7733328742361492e-05, 2.976403300128721e-06, 2.8867577582083395e-06,
     -6.466721755518817e-07, -2.3452147930376026e-07, 8.743261372884762e-08, 1.4021016818013612e-08,
     -9.162446315170762e-09, -4.3305053909241505e-10, 7.95822292440186e-10, -2.7655095364885434e-11,
     -5.893891026804785e-11, 6.2926246097372985e-12, 3.760940261649144e-12, -6.846747095930257e-13,
     -2.0584402940322653e-13, 5.693626762759757e-14},
    {0.13294173056504724, -0.36490289117800395, 0.3877093218766292, -0.15299313926994437, -0.04795883538838512,
     0.06628044682104699, -0.010685302145551441, -0.012537306329873547, 0.005619929596490827,
     0.0011108817427484111, -0.00123516096526574, 5.682999220386885e-05, 0.00017708195634507095,
     -3.696057509797708e-05, -1.7741379479121353e-05, 7.08943329548221e-06, 1.12826224634126e-06,
     -9.229555707355483e-07, -9.028176111433444e-09, 9.276554719669875e-08, -9.001038494881864e-09,
     -7.48225394629065e-09, 1.50202840291882e-09, 4.822822883552421e-10, -1.6242897929672198e-10,
     -2.3168512200347193e-11, 1.3888335718286308e-11, 5.571154723390899e-13, -9.97563435947544e-13,
     3.604776962138918e-14, 6.165759610361421e-14},
    {0.0930782802183135, -0.2754431531414426, 0.32708874435546303, -0.16713087156759407, -0.009795626458562044,
     0.05479218403809519, -0.019076405792796132, -0.006573406138895404, 0.006039281188798031,
     -0.0003155368978142627, -0.0009987099758887623, 0.0002672638735274076, 9.842371834751307e-05,
     -5.5672315323763396e-05, -3.534541234720433e-06, 7.452398545106204e-06, -6.938522649884849e-07,
     -7.250204789839105e-07, 1.68222138296101e-07, 5.1050292027177314e-08, -2.1999056332594768e-08,
     -2.130847431510682e-09, 2.1347148678579785e-09, -4.356375439156271e-11, -1.658474349675941e-10,
     1.9095394158607912e-11, 1.0502904385041803e-11, -2.283937398442631e-12, -5.28695161834709e-13,
     1.951857731255052e-13, 1.8578745906579923e-14},
    {0.06343142528861129, -0.20151851572462268, 0.26449305188856725, -0.16425858182762212, 0.019630343694854602,
     0.038971644108487975, -0.02228485261609138, -0.0009221431519390587, 0.005077903782321014,
     -0.00130174965696659, -0.0005610291652366727, 0.0003468955401169207, 9.121019574677031e-06,
     -5.0762910251119115e-05, 8.31527386003951e-06, 4.829758819869737e-06, -1.7624975900561551e-06,
     -2.605436243151971e-07, 2.2230941868255761e-07, -4.811803526415631e-09, -2.042934308340025e-08,
     2.989021537815017e-09, 1.412129677627613e-09, -4.0926757603008965e-10, -6.7797420131881e-11,
     3.8495909942821044e-11, 1.119972425127164e-12, -2.8507601355498308e-12, 1.9022362235513454e-13,
     1.723640530499858e-13, -2.732613378197437e-14},
    {0.042059393943539934, -0.14289802537593801, 0.2054159114779109, -0.1492242400410186, 0.03878295203684516,
     0.02246707459111962, -0.02110759378473686, 0.0033198868303693963, 0.0033299714813510395,
     -0.0017092744402256313, -0.00010057852845309357, 0.0003059870237917073, -5.807022013902176e-05,
     -3.0309563645008397e-05, 1.3881896838289622e-05, 1.0919157477574337e-06, -1.815758242058953e-06,
     1.866448775808413e-07, 1.6007188024223164e-07, -4.2776741638257577e-08, -9.015547833501365e-09,
     5.104548054000277e-09, 1.1349529129824218e-10, -4.378845759735681e-10, 4.340819704552452e-11,
     2.85792081644049e-11, -6.365729300002737e-12, -1.3577238504915107e-12, 5.772635416594522e-13,
     3.3063267023344425e-14, -4.032575657586283e-14},
};
constexpr double ERFC_TAYLOR_LO[8] = {1.157866955362719e-17,  -2.1626326156388987e-17, -1.9451069995767674e-17,
                                      -1.1420613234291201e-17, 5.439674182372549e-18,   5.226876374995801e-18,
                                      -9.628608459530773e-19, 2.129507326470638e-18};
constexpr int ERFC_DEGREE = 13;  // real arguments

// The same about the complex centres c + 0.875i, degree 24 (real and imaginary parts of
// each coefficient), for 0.6 < |Im z| <= 1.2: there |h| <= 0.34 and the terms beyond
// degree 24 add less than 1e-2 ulp of |erfc z|.
constexpr double BAND_CENTRE = 0.875;
constexpr int ERFC_BAND_TERMS = 25;
constexpr double ERFC_BAND_RE[8][ERFC_BAND_TERMS] = {
    {-0.05900175840597685, -0.9785313094033969, 1.8391568868775343, -0.3473229247717554, -1.20407641949292,
     0.5800205904418424, 0.4345710860299185, -0.3249817089937247, -0.09441404856975129, 0.11419630999934755,
     0.010049824496052682, -0.029221282684706074, 0.0010414122642071364, 0.005838479545969105,
     -0.000748074050777889, -0.0009478684637106807, 0.00019857190517397867, 0.000128059279745202,
     -3.742513182718867e-05, -1.4579074587802769e-05, 5.670289304435861e-06, 1.4000485284828223e-06,
     -7.271007817572206e-07, -1.1148409165453985e-07, 8.118455325261896e-08},
    {-0.15353447593422928, -0.5436510679174952, 1.6087322199158833, -0.8446588963205875, -0.7630973970706835,
     0.7925272355509863, 0.12775281241732978, -0.35509733833599416, 0.032049931012413956, 0.1030506531906069,
     -0.026056682309953554, -0.021359340803043542, 0.008732389993208804, 0.0032547798541507833,
     -0.0020151574418136526, -0.00034912991166092264, 0.00036099662041823397, 1.8956638646620447e-05,
     -5.2950400505946603e-05, 1.8700201846500659e-06, 6.550201809753165e-06, -7.139295087100663e-07,
     -6.95410593106197e-07, 1.2464914958482257e-07, 6.394007633835181e-08},
    {-0.19816593929204698, -0.18604157113436526, 1.2361691884407255, -1.1003330412033847, -0.26118002296255644,
     0.7782664932214739, -0.15363275586432604, -0.27268032891648747, 0.1239366930762708, 0.05631666536341582,
     -0.045115800761812694, -0.00579476317983438, 0.011006169345663829, -0.0004521026325241965,
     -0.002005708132271002, 0.0003334251333587724, 0.0002853578860184402, -8.214551921419049e-05,
     -3.2002979195146065e-05, 1.4151319575681746e-05, 2.733047233699323e-06, -1.9392547530421423e-06,
     -1.484504991675788e-07, 2.2245009774499122e-07, -1.6683504327108284e-09},
    {-0.2042958022533968, 0.07029726531832106, 0.8135358978106946, -1.1174229937731552, 0.17288647669617926,
     0.5885035871029167, -0.33112297473635477, -0.1278464635789856, 0.15499402513248903, -0.0005224140034842953,
     -0.04243775568317304, 0.008882413375706446, 0.007825313938754632, -0.0031575132163486398,
     -0.0009731811620136932, 0.0006928542149537638, 6.308590368429514e-05, -0.00011312524400863089,
     4.640275114722028e-06, 1.463894576399239e-05, -2.161500202758334e-06, -1.5370651616685131e-06,
     3.9578362951595243e-07, 1.3035265995724968e-07, -5.257216174766283e-08},
    {-0.18492075905311728, 0.22330764432301733, 0.42092648806253957, -0.9527906132188311, 0.4569691966202586,
     0.31484012653288945, -0.37729013171668163, 0.01779012338116083, 0.12824243605948124, -0.04317106845609097,
     -0.02409178412888392, 0.016314390958019228, 0.0019336624962927602, -0.0037179665509422194,
     0.00030222687850046877, 0.0005985775785028534, -0.00014189252612916586, -7.027065936756682e-05,
     2.9810333024318033e-05, 5.5918314146056135e-06, -4.461963502922272e-06, -1.5585919533577618e-07,
     5.265923506964348e-07, -3.832264337283558e-08, -5.079996334081234e-08},
    {-0.15217149686274212, 0.2877634601015395, 0.11126271376380906, -0.6894940107759128, 0.5685419691471616,
     0.05025233945954983, -0.31370176854025666, 0.11743982289548302, 0.06808584933018853, -0.05905472992393885,
     -0.0016184295034111101, 0.01507619459251435, -0.003220471432305333, -0.002394845746091534,
     0.001088779193643065, 0.00021616690394089076, -0.00021460071980883402, 1.9813839234851737e-06,
     3.0316931699144623e-05, -4.632375258973536e-06, -3.21767903510107e-06, 9.734470579840636e-07,
     2.4793877954903167e-07, -1.350339364929968e-07, -1.0606636857902157e-08},
    {-0.11567005172507469, 0.28770810765779287, -0.09408252606326421, -0.4085240751137968, 0.5353914097034916,
     -0.14084603976429438, -0.19072655576978473, 0.1530510333523403, 0.004899578994544541, -0.04985401378985078,
     0.014731910643764048, 0.008144783788007606, -0.005464853324357121, -0.0003610602797090749,
     0.0011149344641892516, -0.00016619481731539813, -0.00014982801497969892, 5.222179537114062e-05,
     1.2593164254078164e-05, -9.032863466630645e-06, -2.394184509131177e-07, 1.1221622655427163e-06,
     -1.2531031833475623e-07, -1.0598505489099843e-07, 2.6168656200266816e-08},
    {-0.08184871845689944, 0.24901788125656485, -0.20043767456457923, -0.16898469852166537, 0.41302852598648576,
     -0.23454321639393788, -0.06199174298490746, 0.1338840175871213, -0.03886547727800275, -0.026786700655963447,
     0.02034684848955978, 0.0002273692574035444, -0.0046700084250076495, 0.0011862430675503542,
     0.0005979751550559031, -0.00034325088098650306, -2.547971276089828e-05, 5.7391535265761503e-05,
     -6.973472196055121e-06, -6.5174600076335876e-06, 1.964291097844866e-06, 4.781000626295652e-07,
     -2.96297127268394e-07, -1.0010399387848245e-08, 3.219349213970164e-08},
};
constexpr double ERFC_BAND_IM[8][ERFC_BAND_TERMS] = {
    {-0.7763531612166047, 1.4728377432435695, 0.02774366515346444, -1.5741913061923007, 0.5854471960697394,
     0.7619585195645209, -0.46815914691581556, -0.21482160374470471, 0.20161885406522256, 0.03492679785854696,
     -0.0597569708427897, -0.0012026215286671186, 0.013428269317830617, -0.0011326514083870936,
     -0.0024095541013795093, 0.0004082248950421428, 0.0003560844454466478, -8.903044196387996e-05,
     -4.412339419657936e-05, 1.4910600619324835e-05, 4.6170587707453445e-06, -2.068920884598498e-06,
     -4.0531575401064496e-07, 2.468767236414098e-07, 2.8864479422721245e-08},
    {-0.5947252324633364, 1.411396697968692, -0.4946405454256675, -1.182182444287065, 0.9407936641724914,
     0.3630205646134236, -0.5652243002056117, -0.007345469043331013, 0.20005953815402372, -0.03536829704529753,
     -0.04873686358089868, 0.01602502874069909, 0.00866307592707188, -0.004351740865060582, -0.0011218279998280085,
     0.0008767228991080894, 9.372264325907962e-05, -0.00014143930329651834, -8.396760440241508e-07,
     1.8998993889206253e-05, -1.3902593392375227e-06, -2.173777855481349e-06, 3.130197372112983e-07,
     2.14630693110995e-07, -4.6336399235002624e-08},
    {-0.42809973740904345, 1.24001189930749, -0.844723293444766, -0.6768775424103383, 1.0379516382789362,
     -0.042858011680658, -0.49217411923380133, 0.16286718371218015, 0.13203230795190246, -0.07960658720018118,
     -0.020391756321128763, 0.023216464755939328, 0.0007908334100149366, -0.004854570720416005,
     0.0005157040632876654, 0.0007791734311031491, -0.00017576864960775694, -9.851190754341587e-05,
     3.5260841274370104e-05, 9.725494426455892e-06, -5.368937637330441e-06, -6.922261146941926e-07,
     6.702323243105102e-07, 2.139927952768208e-08, -7.109354488450266e-08},
    {-0.2873687722405364, 1.005073810338995, -1.0037668043463386, -0.18223295778610846, 0.9088831935201067,
     -0.3466715770778702, -0.3056808633402114, 0.24720039804970964, 0.03553186275933341, -0.08560694258251088,
     0.009825948583171266, 0.01908499231823875, -0.005766162088707944, -0.0029132229276869937,
     0.0015452259596884213, 0.0002810693007017917, -0.0002889951004002083, -5.6199680595873765e-06,
     4.1805410797263994e-05, -3.994217445893079e-06, -4.866962470642921e-06, 9.760568159275909e-07,
     4.604619185928264e-07, -1.486682018720891e-07, -3.4593664448604747e-08},
    {-0.1775640569920603, 0.7522181258922805, -0.9946259475431882, 0.20824688617585008, 0.6377567175167144,
     -0.49345988961444914, -0.08712978400476586, 0.23826309583881936, -0.04850955632079407, -0.05981131929337096,
     0.028888763453353974, 0.0080393067832034, -0.008179894629290372, -5.6950952600758185e-05,
     0.0015520575835302217, -0.0002480835565031708, -0.00021359421004586474, 6.86680167951146e-05,
     2.106187820565121e-05, -1.1927938311889102e-05, -1.2172776331488358e-06, 1.574201613959264e-06,
     -3.426367157659947e-08, -1.6756610008279805e-07, 2.0362103417887252e-08},
    {-0.09853066843379907, 0.5176935115821568, -0.8665540725926584, 0.44855422057958033, 0.32417591877622215,
     -0.48753951679408614, 0.09188054804829783, 0.16333252209345983, -0.09386799262237519, -0.020227296390360396,
     0.031826203762266594, -0.0033041680728877277, -0.006366813865507887, 0.0020626653387751078,
     0.0007890191272587377, -0.0005073298811131472, -4.0388707404321536e-05, 8.368929216693377e-05,
     -7.011316032762569e-06, -1.0235922578357322e-05, 2.285078581286044e-06, 9.358156942738776e-07,
     -3.763011480178912e-07, -5.7684124877877e-08, 4.5549568438558636e-08},
    {-0.04641811575910837, 0.32403927455724446, -0.6770461420569521, 0.5392837563176557, 0.05050636513114191,
     -0.3756879619853683, 0.19197521426487998, 0.0651404483515372, -0.09599166907507543, 0.01437867594071444,
     0.02201523559213309, -0.00995022306811113, -0.0023468114293189344, 0.002612765303419813,
     -0.00013529132039651233, -0.0004298849344618094, 0.00010448954258360539, 4.670283700284716e-05,
     -2.2814960379800197e-05, -2.650801912733059e-06, 3.2997106035153615e-06, -1.5267782909224072e-07,
     -3.567348962567089e-07, 6.292165283910507e-08, 2.9281411421190053e-08},
    {-0.015437140460108845, 0.18002917684769457, -0.47668258781805517, 0.513733064539076, -0.1364206385948805,
     -0.22023803626493652, 0.21031800078381543, -0.01844504403642673, -0.06772658417169523, 0.03277859353265282,
     0.007304108604679514, -0.010509796859450754, 0.0013781310256175878, 0.0018060268426235285,
     -0.0007008924595859727, -0.00015902937004164745, 0.00014788944198895412, -4.847798797563656e-06,
     -2.0270993959385664e-05, 4.191559855821955e-06, 1.8881509754405955e-06, -8.014241524610449e-07,
     -9.677539635156874e-08, 1.011626435225964e-07, -3.6745358480104535e-09},
};
constexpr double ERFC_BAND_LO_RE[8] = {1.9373521776332128e-18, 2.644521195174032e-19, 5.902907886175893e-19,
    7.625572718476203e-18, 3.114527556301423e-18, 5.69518932139939e-18, 1.7116037311802308e-18,
    2.4899922955224983e-18};
constexpr double ERFC_BAND_LO_IM[8] = {8.82449303034522e-18, -9.364768509564851e-18, 2.1386036668383588e-17,
    1.1025041939251704e-17, -1.1904144537512455e-17, 3.516347365257286e-18, 3.1636780500549716e-18,
    -5.324613128730932e-20};
// clang-format on

constexpr double ERF_TAYLOR[13] = {1.1283791670955126,      -0.37612638903183754,   0.11283791670955126,
                                   -0.026866170645131252,   0.005223977625442188,   -0.0008548327023450853,
                                   0.00012055332981789664,  -1.492565035840625e-05, 1.6462114365889248e-06,
                                   -1.6365844691234924e-07, 1.4807192815879218e-08, -1.2290555301717928e-09,
                                   9.422759064650411e-11};
constexpr double ERF_TAYLOR_LO = 0x1.1ae3a914fed8p-56;  // 1.533545961316588e-17
constexpr int ERF_DEGREE = 12;
constexpr double ROOT_HALF_LO = -0x1.bdd3413b26456p-55;  // -4.833646656726457e-17 = 1/sqrt 2 - ROOT_HALF
constexpr double TAYLOR_SPLIT = 0.5;                     // erf's own polynomial below it, erfc's from it to CF_FROM

// erf(t) for 0 <= t <= 1/2: t times the polynomial in t^2, the leading product exact.
inline double erf_taylor(double t) {
    const double p = t * t;
    double s = ERF_TAYLOR[ERF_DEGREE];
    for (int n = ERF_DEGREE - 1; n >= 1; --n) s = s * p + ERF_TAYLOR[n];
    const double lead = t * ERF_TAYLOR[0];
    return lead + (product_error(t, ERF_TAYLOR[0], lead) + t * (s * p + ERF_TAYLOR_LO));
}

// The piece of [1/2, 1.5] holding v (0 <= (v - 1/2) * 8 <= 8 here), and its centre.
inline int piece_of(double v) {
    const double p = (v - TAYLOR_SPLIT) * 8.0;
    return p < 7.0 ? static_cast<int>(p) : 7;
}
inline double centre_of(int i) { return 0.5625 + 0.125 * i; }

// erfc(t + dt) for 1/2 <= t <= 1.5 and a correction dt far below the ulp of t: the
// polynomial of the piece holding t. t - 1/2 and t - centre are exact.
inline double erfc_taylor(double t, double dt = 0.0) {
    const int i = piece_of(t);
    const double h = (t - centre_of(i)) + dt;
    const double* a = ERFC_TAYLOR[i];
    double s = a[ERFC_DEGREE];
    for (int n = ERFC_DEGREE - 1; n >= 1; --n) s = s * h + a[n];
    return a[0] + (s * h + ERFC_TAYLOR_LO[i]);
}

// erfc(z) for 1/2 <= Re z <= 1.5 and |Im z| <= TAYLOR_BAND: the polynomial of the piece
// holding Re z, in h = z - centre; about the real centre (degree 30) for |Im z| <=
// TAYLOR_IM, about the centre + 0.875i (degree 24) above, and by erfc(conj z) =
// conj erfc(z) below. There 1 - erf z cancels as |erfc z| falls below |erf z|, and the
// continued fraction of depth 120 has not yet converged.
constexpr double TAYLOR_IM = 0.6;
constexpr double TAYLOR_BAND = 1.2;
inline void erfc_taylor(Kra::num_val& res, const Kra::num_val& z) {
    const int i = piece_of(z.rp);
    const double hr = z.rp - centre_of(i);
    if (std::fabs(z.ip) <= TAYLOR_IM) {
        const double hi = z.ip;
        const double* a = ERFC_TAYLOR[i];
        double sr = a[ERFC_TERMS - 1], si = 0.0;
        for (int n = ERFC_TERMS - 2; n >= 1; --n) {
            const double r = (sr * hr - si * hi) + a[n];
            si = sr * hi + si * hr;
            sr = r;
        }
        res.rp = a[0] + ((sr * hr - si * hi) + ERFC_TAYLOR_LO[i]);
        res.ip = sr * hi + si * hr;
        return;
    }
    const double hi = std::fabs(z.ip) - BAND_CENTRE;  // exact: 0.6 < |Im z| <= 1.2
    const double* ar = ERFC_BAND_RE[i];
    const double* ai = ERFC_BAND_IM[i];
    double sr = ar[ERFC_BAND_TERMS - 1], si = ai[ERFC_BAND_TERMS - 1];
    for (int n = ERFC_BAND_TERMS - 2; n >= 1; --n) {
        const double r = (sr * hr - si * hi) + ar[n];
        si = (sr * hi + si * hr) + ai[n];
        sr = r;
    }
    res.rp = ar[0] + ((sr * hr - si * hi) + ERFC_BAND_LO_RE[i]);
    res.ip = ai[0] + ((sr * hi + si * hr) + ERFC_BAND_LO_IM[i]);
    if (z.ip < 0.0) res.ip = -res.ip;
}

// erf(t) and erfc(t) for 0 <= t <= 1.5.
inline double erf_near(double t) { return t <= TAYLOR_SPLIT ? erf_taylor(t) : 1.0 - erfc_taylor(t); }
inline double erfc_near(double t) { return t <= TAYLOR_SPLIT ? 1.0 - erf_taylor(t) : erfc_taylor(t); }

// Tail g of the continued fraction for t > 1.5, evaluated from the given depth up.
inline double cf_tail(double t, int depth) {
    double g = 1.0;
    for (int k = depth; k >= 1; --k) g = static_cast<double>(k) / ((g + t) * 2.0);
    return g;
}

// t^2 as sq + sq_lo to twice the precision, for the factor e^(-t^2) of the tail: the
// rounding of t^2 alone would cost t^2 * 2^-53 of relative error (255 ulps at t = 26).
// Beyond t^2 = 746 e^(-t^2) is 0 and the low part is not formed.
struct Square {
    double sq, lo;
};
inline Square square_of(double t) {
    const double sq = t * t;
    return {sq, sq < 746.0 ? product_error(t, t, sq) : 0.0};
}
// (x/sqrt 2)^2 = x^2/2 straight from x, for cnorm: the rounding of x/sqrt 2 is not squared.
inline Square half_square_of(double x) {
    const double sq = x * x;
    return {sq * 0.5, sq < 1492.0 ? product_error(x, x, sq) * 0.5 : 0.0};
}
inline double exp_minus(const Square& s) {
    const double e = tov::elementary::exp(-s.sq);
    return e - e * s.lo;
}

// The value from the continued fraction, with the sign of x. erf(0) comes out as -0
// (0 is not above 0).
inline double erf_from_cf(double x, double t, double g) {
    const double t2 = t * t;
    const double v = 1.0 - tov::elementary::exp(-t2) * (1.0 / (g + t)) * RECIP_SQRT_PI;
    return x > 0.0 ? v : -v;
}
// erfc(t) for t > 1.5 from the continued fraction, e^(-t^2) from t^2 = sq.
inline double erfc_tail(double t, double g, const Square& sq) { return exp_minus(sq) * RECIP_SQRT_PI / (g + t); }
inline double erfc_from_cf(double x, double t, double g) {
    const double v = erfc_tail(t, g, square_of(t));
    return x > 0.0 ? v : 2.0 - v;
}
// The forms for |x| <= 1.5.
inline double erf_small(double x, double t) {
    const double v = erf_near(t);
    return x > 0.0 ? v : -v;
}
inline double erfc_small(double x, double t) {
    if (x > 0.0) return erfc_near(t);
    return t <= TAYLOR_SPLIT ? 1.0 + erf_taylor(t) : 2.0 - erfc_taylor(t);
}

// ---- the three real element functions ----

// Each element function gives the value of an element of |argument| <= 1.5 (or NaN)
// directly, and otherwise names the continued fraction it needs (erf's or erfc's, of t)
// and finishes the element from its tail g. The scalar kernels are made of the same
// pieces, so both paths give the same doubles.
enum class Fn : unsigned char { Erf, Erfc };

struct ErfElement {
    static Fn cf(double x, double& t) {
        t = std::fabs(x);
        return Fn::Erf;
    }
    static double finish(double x, double t, double g) { return erf_from_cf(x, t, g); }
    static double scalar(double x) { return zuerf(x); }
};
struct ErfcElement {
    static Fn cf(double x, double& t) {
        t = std::fabs(x);
        return Fn::Erfc;
    }
    static double finish(double x, double t, double g) { return erfc_from_cf(x, t, g); }
    static double scalar(double x) { return zuerfc(x); }
};
// For negative x the lower tail is erfc(-x/sqrt 2)/2: erf(x/sqrt 2) + 1 would cancel.
struct CnormElement {
    static Fn cf(double x, double& t) {
        t = std::fabs(x * ROOT_HALF);
        return x < 0.0 ? Fn::Erfc : Fn::Erf;
    }
    static double finish(double x, double t, double g) {
        if (x < 0.0) return erfc_tail(t, g, half_square_of(x)) * 0.5;
        return (erf_from_cf(x, t, g) + 1.0) * 0.5;
    }
    static double scalar(double x) { return cnorm_real(x); }
};

// ---- interleaved evaluation ----

// Independent elements per group. Each element's continued fraction is one chain of
// 115 or 120 dependent divisions; eight chains side by side keep the divider busy.
constexpr int LANES = 8;
constexpr std::size_t CHUNK = 256;

// Continued-fraction tails of LANES elements at once, each exactly as cf_tail.
inline void cf_lanes(const double* __restrict t_in, double* __restrict g_out, int depth) {
    double t[LANES], g[LANES];
    for (int l = 0; l < LANES; ++l) {
        t[l] = t_in[l];
        g[l] = 1.0;
    }
    for (int k = depth; k >= 1; --k) {
        const double kd = static_cast<double>(k);
        for (int l = 0; l < LANES; ++l) g[l] = kd / ((g[l] + t[l]) * 2.0);
    }
    for (int l = 0; l < LANES; ++l) g_out[l] = g[l];
}

// The elements of one chunk waiting for a continued fraction, by position in the chunk.
struct Pending {
    std::uint16_t idx[CHUNK];
    std::size_t count = 0;
    void add(std::size_t i) { idx[count++] = static_cast<std::uint16_t>(i); }
};

// Runs the continued fractions of the listed elements LANES at a time and finishes each
// element. A short last group is padded with arguments whose results are dropped.
template <class Element>
void run_lanes(const double* __restrict in, double* __restrict out, const double* ts, Pending& p, int depth) {
    double t[LANES], r[LANES];
    for (std::size_t g0 = 0; g0 < p.count; g0 += LANES) {
        const std::size_t live = std::min<std::size_t>(LANES, p.count - g0);
        for (std::size_t l = 0; l < LANES; ++l) t[l] = l < live ? ts[p.idx[g0 + l]] : 2.0;
        cf_lanes(t, r, depth);
        for (std::size_t l = 0; l < live; ++l) {
            const std::size_t i = p.idx[g0 + l];
            out[i] = Element::finish(in[i], t[l], r[l]);
        }
    }
}

template <class Element>
void real_block(const double* __restrict in, double* __restrict out, std::size_t n) {
    double ts[CHUNK];
    for (std::size_t base = 0; base < n; base += CHUNK) {
        const std::size_t m = std::min(CHUNK, n - base);
        Pending cf_erf, cf_erfc;
        for (std::size_t i = 0; i < m; ++i) {
            const double x = in[base + i];
            const Fn f = Element::cf(x, ts[i]);
            if (ts[i] > CF_FROM) {
                if (f == Fn::Erf) cf_erf.add(i);
                else cf_erfc.add(i);
            } else {
                out[base + i] = Element::scalar(x);  // a short polynomial, or NaN
            }
        }
        run_lanes<Element>(in + base, out + base, ts, cf_erf, ERF_DEPTH);
        run_lanes<Element>(in + base, out + base, ts, cf_erfc, ERFC_DEPTH);
    }
}

inline void negate(Kra::num_val& v) {
    v.rp = -v.rp;
    v.ip = -v.ip;
}

// Both series stop at the first term below 1e-16 of the running sum in both parts.
inline bool negligible(const Kra::num_val& t, const Kra::num_val& s) {
    return std::fabs(t.rp) <= std::fabs(s.rp) * NEGLIGIBLE && std::fabs(t.ip) <= std::fabs(s.ip) * NEGLIGIBLE;
}

}  // namespace

// ---- real kernels ----

double zuerf(double x) {
    if (std::isnan(x)) return x;
    const double t = std::fabs(x);
    if (t > CF_FROM) return erf_from_cf(x, t, cf_tail(t, ERF_DEPTH));
    return erf_small(x, t);
}

double zuerfc(double x) {
    if (std::isnan(x)) return x;
    const double t = std::fabs(x);
    if (t > CF_FROM) return erfc_from_cf(x, t, cf_tail(t, ERFC_DEPTH));
    return erfc_small(x, t);
}

double cnorm_real(double x) {
    if (std::isnan(x)) return x;
    double t;
    const Fn f = CnormElement::cf(x, t);
    if (t > CF_FROM) return CnormElement::finish(x, t, cf_tail(t, f == Fn::Erf ? ERF_DEPTH : ERFC_DEPTH));
    if (x < 0.0) {
        if (t <= TAYLOR_SPLIT) return (1.0 - erf_taylor(t)) * 0.5;
        // erfc is 2t^2 times as sensitive to t as to its own rounding here (up to 4.5
        // times): the rounding of t = -x/sqrt 2 goes in as a correction of t.
        const double dt = product_error(-x, ROOT_HALF, t) + -x * ROOT_HALF_LO;
        return erfc_taylor(t, dt) * 0.5;
    }
    return (erf_small(x * ROOT_HALF, t) + 1.0) * 0.5;
}

double fact_real(double x) {
    if (x < 0.0) Throw(Msg::Domain, 1);
    if (nonint(x) == 1) Throw(Msg::Domain, 1);  // NaN is "not an integer"
    if (x > 170.0) Throw(Msg::Overflow, NoArg);
    // Here 0 <= x <= 170 within the integer tolerance, so the conversion is exact.
    return Factorial(static_cast<int>(std::floor(x + 1.5e-10)));
}

void erf_block(const double* in, double* out, std::size_t n) { real_block<ErfElement>(in, out, n); }
void erfc_block(const double* in, double* out, std::size_t n) { real_block<ErfcElement>(in, out, n); }
void cnorm_block(const double* in, double* out, std::size_t n) { real_block<CnormElement>(in, out, n); }

// ---- complex kernels ----

void zuerfc(Kra::num_val& res, double* unit, const Kra::num_val& y) {
    *unit = 0.0;
    if (y.ip == 0.0) {
        res.rp = zuerfc(y.rp);
        res.ip = 0.0;
        return;
    }
    // erfc(-z) = 2 - erfc(z) brings the argument to the right half-plane (a NaN real
    // part stays as it is).
    const bool reflected = y.rp < 0.0;
    const Kra::num_val z = reflected ? Kra::num_val(-y.rp, -y.ip) : y;
    Kra::num_val w;
    zumult(w, z, z);
    const double r2 = z.rp * z.rp + z.ip * z.ip;
    const Kra::num_val minus_w(-w.rp, -w.ip);

    // The continued fraction converges slowly for a small real part unless |z| is
    // large; the band 0.1 < Re z <= 1.1 below the line 5 Re z + |Im z| = 7.5 goes to
    // the power series, whose terms there exceed the sum by at most about e^(2 Re(z)^2).
    const bool slow_fraction = z.rp <= 1.1 && r2 <= SERIES_REACH && 5.0 * z.rp + std::fabs(z.ip) < 7.5;
    if (z.rp >= TAYLOR_SPLIT && z.rp <= CF_FROM && std::fabs(z.ip) <= TAYLOR_BAND) {
        // Near the real axis from 1/2 to 1.5: erfc itself by its Taylor polynomial.
        erfc_taylor(res, z);
    } else if (z.rp > 0.1 && r2 > 1.5 && !slow_fraction) {
        // Continued fraction for erfc itself.
        Kra::num_val s(1.0, 0.0), d;
        for (int k = ERF_DEPTH; k >= 1; --k) {
            zuadd(d, z, s);
            d.rp = d.rp * 2.0;
            d.ip = d.ip * 2.0;
            zudiv(s, Kra::num_val(static_cast<double>(k), 0.0), d);
        }
        zuadd(d, z, s);
        zudiv(s, Kra::num_val(1.0, 0.0), d);
        Kra::num_val e;
        zuexp(e, minus_w);
        e.rp = e.rp * RECIP_SQRT_PI;
        e.ip = e.ip * RECIP_SQRT_PI;
        zumult(res, e, s);
    } else if (r2 <= SERIES_REACH) {
        // Power series for erf: erfc = 1 - erf. Every term is the last one times
        // -z^2 (k - 2) / (k n), k = 2n + 1.
        // The terms fall below half the smallest subnormal, and so round to 0 and end
        // the loop, by n = SERIES_TERMS, whatever the rounding mode leaves of the test.
        Kra::num_val t = z, s = z;
        std::int64_t k = 3;
        for (std::int64_t n = 1; n <= SERIES_TERMS; ++n) {
            const double f = static_cast<double>(-(k - 2)) / static_cast<double>(k * n);
            t.rp = t.rp * f;
            t.ip = t.ip * f;
            zumult(t, t, w);
            if (negligible(t, s)) break;
            zuadd(s, s, t);
            k = k + 2;
        }
        res.rp = -(s.rp * TWO_RECIP_SQRT_PI);
        res.ip = -(s.ip * TWO_RECIP_SQRT_PI);
        *unit = 1.0;
    } else {
        // Asymptotic series near the imaginary axis (also for a NaN part): terms are
        // added until one is negligible or n reaches 2|z|^2, where they start to grow.
        // A NaN term (an infinite imaginary part) ends it too; e^(-z^2) then raises. It
        // runs at most ASYMPTOTIC_TERMS times.
        const Kra::num_val w2(w.rp * 2.0, w.ip * 2.0);
        Kra::num_val t(1.0, 0.0), s(1.0, 0.0);
        double n = 1.0;
        const double L = 2.0 * r2;
        if (1.0 < L) {
            double m = -1.0;
            int terms = 0;
            do {
                t.rp = t.rp * m;
                t.ip = t.ip * m;
                zudiv(t, t, w2);
                if (std::isnan(t.rp) || std::isnan(t.ip)) break;
                if (negligible(t, s)) break;
                zuadd(s, s, t);
                n = n + 2.0;
                m = m - 2.0;
            } while (n < L && ++terms < ASYMPTOTIC_TERMS);
        }
        const Kra::num_val zs(z.rp * SQRT_PI, z.ip * SQRT_PI);
        Kra::num_val q, e;
        zudiv(q, s, zs);
        zuexp(e, minus_w);
        zumult(res, e, q);
        *unit = 1.0;
    }

    if (reflected) {
        *unit = 2.0 - *unit;
        negate(res);
    }
}

void zuerf(Kra::num_val& res, const Kra::num_val& a) {
    if (a.ip == 0.0) {
        res.rp = zuerf(a.rp);
        res.ip = 0.0;
        return;
    }
    double unit = 0.0;
    zuerfc(res, &unit, a);
    res.rp = -res.rp + (1.0 - unit);
    res.ip = -res.ip;
}

void zucnorm(Kra::num_val& res, const Kra::num_val& a) {
    if (a.ip != 0.0) Throw(Msg::MustBeReal, 1);  // a NaN imaginary part is nonzero
    res.rp = cnorm_real(a.rp);
    res.ip = 0.0;
}

void zufact(Kra::num_val& res, const Kra::num_val& a) {
    if (a.ip != 0.0) Throw(Msg::MustBeReal, 1);
    res.rp = fact_real(a.rp);
    res.ip = 0.0;
}

}  // namespace Tov
