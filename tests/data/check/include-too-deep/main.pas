program Main;
uses Alpha;
{$I x.inc}
begin
end.
